#include "eventfile/WaveDecoder.h"

#include <algorithm>
#include <array>

#include "common/RuntimeError.h"
#include "common/TextUtil.h"

namespace quorvane::eventfile {
namespace {

// A character that is not a hexadecimal digit counts 0.
int NibbleValue(unsigned char c) { return std::max(HexDigitValue(static_cast<char>(c)), 0); }

// Reads values of 2..8 bits, most significant bit first, from a stream of
// characters that carry four bits each. As soon as the last bit of a
// character is used, the next character is read.
class BitReader {
 public:
  explicit BitReader(CharStream& in) : in_(in) {}

  // Skips what cannot start the stream and takes the first character.
  void Start() {
    for (;;) {
      unsigned char c = in_.Get();
      if (c >= 48 && c <= 122) {
        nibble_ = NibbleValue(c);
        pos_ = 3;
        return;
      }
    }
  }

  int Read(int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
      v = (v << 1) | ((nibble_ >> pos_) & 1);
      if (pos_ == 0) {
        nibble_ = NibbleValue(in_.Get());
        pos_ = 3;
      } else {
        --pos_;
      }
    }
    return v;
  }

 private:
  CharStream& in_;
  int nibble_ = 0;
  int pos_ = 3;
};

int32_t Delta(int v, int width, int sampleIndex) {
  if (sampleIndex == 1 && v >= 1) v -= 128;
  if (v > (1 << (width - 1))) v -= 1 << width;
  return v;
}

// Stores a value in a sample of type T; a 16-bit array cannot hold every sum
// or product and fails with an overflow.
template <typename T>
T Fit(int64_t v) {
  if constexpr (sizeof(T) == 2) {
    if (v < -32768 || v > 32767) throw RuntimeError(kErrOverflow);
  }
  return static_cast<T>(v);
}

// Scales samples 1..`last` (all of them when `last` is the bound).
template <typename T>
void Scale(SampleArray<T>& data, int16_t acousticRange, const GainSettings& gains, int last) {
  const int bound = std::min(last, data.Bound());
  int32_t status1 = bound >= 1 ? data(kStatus, 1) : 0;
  int32_t k = (status1 & 2) ? 2 : (status1 & 4) ? 4 : 1;
  const int64_t acoustic = 2 * acousticRange;
  for (int i = 1; i <= bound; ++i) {
    data(kAcoustic, i) = Fit<T>(acoustic * data(kAcoustic, i));
    int64_t f = (data(kStatus, i) & 1) ? 4 * k : k;
    for (int c = kRadial; c <= kTransverse; ++c) data(c, i) = Fit<T>(f * data(c, i));
  }
  if (gains.Is40IPS != 0) {
    for (int i = 1; i <= bound; ++i)
      for (int c = kRadial; c <= kTransverse; ++c) data(c, i) = Fit<T>(2 * static_cast<int64_t>(data(c, i)));
  }
}

// How the decoder shows progress: the event's decoder before each channel
// step at multiples of 100, the second event's once per multiple of 100.
enum class ProgressStyle { EveryChannel, EverySample };

// Keeps the samples of a stream that ended early: those before sample
// `failed` are scaled as a whole stream's are, the rest (never read) hold 0.
template <typename T>
void KeepDecodedSamples(SampleArray<T>& data, int failed, int16_t acousticRange, const GainSettings& gains) {
  for (int ch = 0; ch < data.Channels(); ++ch)
    for (int i = std::max(failed, 1); i <= data.Bound(); ++i) data(ch, i) = T{};
  try {
    Scale(data, acousticRange, gains, failed - 1);
  } catch (const RuntimeError&) {
    // A sample that does not fit once scaled: nothing of the stream is kept.
    data.Reset(data.Channels(), data.Bound());
  }
}

template <typename T>
WaveOutcome Decode(SampleArray<T>& data, int16_t bound, int16_t hasComments, int16_t acousticRange,
                   std::array<std::string, 6>* comments, StatusWords& status, CharStream& in,
                   const WaveDecodeContext& ctx, ProgressStyle style, int32_t* dataEnd) {
  bool started = false;
  int j = 1;
  // The samples decoded whole: the stream ends after sample j - 1.
  bool samplesWhole = false;
  try {
    data.Reset(5, bound);
    std::array<int, 5> width;
    std::array<int, 5> repeat{};
    width.fill(8);

    const bool showProgress = style == ProgressStyle::EverySample || ctx.ModeFlag != kModeComm;
    const bool mayYield = ctx.ReportName.find("Word") == std::string_view::npos;
    if (ctx.progress) {
      ctx.progress->SetRange(1, bound);
      ctx.progress->SetValue(1);
    }

    BitReader bits(in);
    bits.Start();
    started = true;

    do {
      if (style == ProgressStyle::EverySample && j % 100 == 0 && ctx.progress) {
        ctx.progress->SetValue(j);
        if (mayYield) ctx.progress->Yield();
      }
      for (int ch = 0; ch < 5; ++ch) {
        if (style == ProgressStyle::EveryChannel && j % 100 == 0 && showProgress && ctx.progress) {
          ctx.progress->SetValue(j);
          if (mayYield) ctx.progress->Yield();
        }
        T& cur = data.At(ch, j);
        const int64_t prev = data(ch, j - 1);
        if (repeat[static_cast<size_t>(ch)] > 0) {
          --repeat[static_cast<size_t>(ch)];
          cur = static_cast<T>(prev);
          continue;
        }
        int& w = width[static_cast<size_t>(ch)];
        int v = bits.Read(w);
        if (v != (1 << (w - 1))) {
          cur = Fit<T>(prev + Delta(v, w, j));
          continue;
        }
        int code = bits.Read(4);
        if (code == 15) {
          cur = static_cast<T>(bits.Read(8) - 128);
        } else if (code >= 8) {
          w = code - 6;
          cur = Fit<T>(prev + Delta(bits.Read(w), w, j));
        } else {
          repeat[static_cast<size_t>(ch)] = 16 * code + bits.Read(4);
          cur = static_cast<T>(prev);
        }
      }
      ++j;
    } while (j < bound);
    samplesWhole = true;

    if (comments && hasComments == 1 && !ctx.binaryVariant) {
      std::string text;
      while (!in.AtEnd() && text.size() <= 500) text.push_back(static_cast<char>(in.Get()));
      while (!text.empty() && static_cast<unsigned char>(text.back()) < 32) text.pop_back();
      if (text.empty()) throw RuntimeError(kErrInvalidArgument);
      const long long length = static_cast<long long>(text.size());
      for (int k = 0; k < 6; ++k) {
        long long start = length - 239 + 40LL * k;
        if (start >= 1) (*comments)[static_cast<size_t>(k)] = TrimRight(Mid(text, start, 40));
      }
    }

    Scale(data, acousticRange, ctx.gains, data.Bound());
    status.TextBuffer.clear();
    return WaveOutcome::Decoded;
  } catch (const RuntimeError&) {
    status.TextBuffer = "F";
    if (!started) {
      if (dataEnd) *dataEnd = 0;
      return WaveOutcome::NoWaveData;
    }
    // What was read stays, in counts, and where it ends is known.
    const int failed = samplesWhole ? data.Bound() + 1 : j;
    KeepDecodedSamples(data, failed, acousticRange, ctx.gains);
    if (dataEnd) *dataEnd = failed - 1;
    return WaveOutcome::Damaged;
  }
}

}  // namespace

std::string HexOfBytes(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.resize(bytes.size() * 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    out[2 * i] = kDigits[c >> 4];
    out[2 * i + 1] = kDigits[c & 15];
  }
  return out;
}

WaveOutcome DecompressWave(CurrentEvent& ev, StatusWords& status, CharStream& in, const WaveDecodeContext& ctx) {
  return Decode(ev.EventData, ev.SampleBound, ev.HasComments, ev.AcousticRange, &ev.EventComments, status, in, ctx,
                ProgressStyle::EveryChannel, &ev.WaveDataEnd);
}

WaveOutcome DecompressWave2(CompareEvent& second, StatusWords& status, CharStream& in, const WaveDecodeContext& ctx) {
  return Decode(second.EventData2, second.SampleBound2, second.HasComments2, second.AcousticRange2, nullptr, status, in,
                ctx, ProgressStyle::EverySample, nullptr);
}

}  // namespace quorvane::eventfile
