// Upload Setup Parameters: the recording settings sent to the listed units.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "common/TextUtil.h"
#include "instrument/Link.h"
#include "instrument/LinkInternal.h"

namespace quorvane::instrument {
using namespace detail;

namespace {

enum UploadText : int {
  kTextUploadWarning = 631,
  kTextSetupComplete = 634,
  kTextNoResponse = 635,
  kTextContactWithSerial = 636,
  kTextTypeNotRecognized = 637,
  kTextBaudSetTo = 638,
};

}  // namespace

std::string SpeedCode(int32_t baud) {
  switch (baud) {
    case 38400: return "7";
    case 19200: return "6";
    case 9600: return "5";
    case 2400: return "3";
    case 1200: return "2";
    default: return {};
  }
}

std::string SetupLineV1(const std::string& speedCode, const UploadFields& f) {
  std::vector<std::string> fields{speedCode};
  fields.push_back(f.CommentsOption == 0 ? "0" : "1");
  fields.push_back(f.RangesOption == 0 ? "0" : "1");
  fields.push_back(f.GainOption == 0 ? "0" : f.GainOption == 1 ? "1" : "2");
  fields.push_back(f.AirRangeOption == 0 ? "0" : "1");
  fields.push_back(std::to_string(f.SeismicTrigger));
  fields.push_back(std::to_string(f.AcousticTrigger - 100));
  if (f.TimerOption == 0) {
    fields.insert(fields.end(), {"0", "0", "0"});
  } else {
    fields.push_back("1");
    fields.push_back(std::to_string(WholeHalfEven(NumberOf(f.TimerOnText))));
    fields.push_back(std::to_string(WholeHalfEven(NumberOf(f.TimerOffText))));
  }
  if (f.SampleRateOption >= 0) {
    fields.push_back(std::to_string(1 + f.SampleRateOption));
    if (f.SampleRateOption == 0)
      fields.push_back(f.RecordTimeText);
    else
      fields.push_back(std::to_string(WholeHalfEven(std::ldexp(NumberOf(f.RecordTimeText), -f.SampleRateOption))));
  }
  std::string line;
  for (const std::string& field : fields) line += (line.empty() ? "" : " ") + field;
  return line + " V1";
}

std::string SetupLineV2(const UploadFields& f) {
  const int transducer = f.TransducerOption >= 0 && f.TransducerOption <= 2 ? f.TransducerOption : 3;
  return std::to_string(transducer) + " " + (f.AirOption == 0 ? "0" : "1") + " " + (f.WrapOption == 0 ? "0" : "1") + " " +
         std::to_string(f.Month) + " " + std::to_string(f.Day) + " " + std::to_string(f.Year) + " " +
         std::to_string(f.Hour) + " " + std::to_string(f.Minute) + " V2";
}

void Link::UploadSetup(const std::function<std::optional<UploadFields>()>& compose) {
  Succeeded = false;
  if (Ask(Text(kTextUploadWarning), false, false) != LinkUi::Answer::Yes) return;
  TextBuffer.clear();
  if (!ContactForCommand()) return;
  // The unit whose identity the dialog shows: the settings go out only
  // while it is the one on the line.
  const std::optional<uint32_t> contacted = ContactSerial();
  std::optional<UploadFields> f = compose ? compose() : std::nullopt;
  if (!f || TextBuffer == "Cancel") return;
  // A transducer nobody chose is not sent as one.
  if (f->TransducerOption < 0 || f->TransducerOption > 3) {
    ui_.Message("No transducer was chosen for the units.  Nothing was sent.");
    return;
  }

  // What the unit would misread is refused before anything is sent.
  struct Unit {
    std::string typed;
    unsigned serial;
  };
  std::vector<Unit> units;
  for (const std::string& typed : f->SerialNumbers) {
    if (typed.empty()) continue;
    const std::string t = Trim(typed);
    if (t.empty() || t.size() > 4 || !std::all_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      ui_.Message("The serial number \"" + typed + "\" is not a whole number from 0 to 9999.  Nothing was sent.");
      return;
    }
    units.push_back({typed, static_cast<unsigned>(std::stoul(t))});
  }
  for (std::string& comment : f->Comments) {
    if (!SafeLineText(comment)) {
      ui_.Message("A comment line may not hold line ends, control characters or \"^\".  Nothing was sent.");
      return;
    }
    if (comment.size() > 40) comment.resize(40);
  }

  std::vector<uint32_t> listed;
  for (const Unit& unit : units) listed.push_back(unit.serial);
  {
    // A line lost from the second contact to the end of the settings ends
    // the upload: the units are named as not (fully) set.
    const CallWatch::Armed watched(watch_);
    bool wrote = false;
    try {
      if (!ContactUnit(contacted)) return;
      const std::string code = SpeedCode(session.CurrentBaud);
      if (code.empty()) {
        // Without a speed code the unit would read every field of the first
        // settings line one place too early.
        ui_.Message("The units cannot be given their settings at " + std::to_string(session.CurrentBaud) +
                    " baud.  Choose another line speed and try again.");
        return;
      }

      ui_.ClearTerminal();
      std::string settingsText;
      for (const Unit& unit : units) {
        const std::string address{static_cast<char>((unit.serial >> 8) & 0xFF), static_cast<char>(unit.serial & 0xFF)};
        // What the unit said before (the status line after the contact) is
        // not the answer to this wake-up.
        line_.DiscardInput();
        SendText("\x03");
        SendText(address);
        state.CaptureBuffer += "\x03" + address;
        session.ReplyText.clear();
        ReadUntilSilence();
        DoCapture();
        if (session.ReplyText.empty()) {
          Append(Text(kTextNoResponse) + " " + unit.typed + ".");
          if (Ask(Text(kTextNoResponse) + " " + unit.typed + ". Continue?", false, false) != LinkUi::Answer::Yes) return;
          continue;
        }
        if (!HasSignature(session.ReplyText)) {
          Append(Text(kTextTypeNotRecognized));
          return;
        }
        // A unit that names itself by another serial number is not the one listed.
        const std::optional<uint32_t> answered = WakeUpReplySerial(session.ReplyText);
        if (answered && *answered != unit.serial) {
          SayNotNamed(answered, unit.serial);
          return;
        }
        Append(Text(kTextContactWithSerial) + " " + unit.typed);
        Attention(false);
        SendLineCaptured(code + " SI");
        wrote = true;
        settingsText = code;
        SendLineCaptured("GO");
        // The unit's echo of these lines must not be taken for the answer to
        // the next wake-up: let it arrive and drop it.
        DrainUntilSilence();
        session.ReplyText.clear();
        Append(Text(kTextBaudSetTo) + " " + std::to_string(session.CurrentBaud));
      }
      if (settingsText.empty()) {
        Append("No unit answered: the settings were not sent.");
        return;
      }

      // The settings go to every unit at once: a wake-up addressed to 0.
      // What the units echo is looked at for the end of the call.
      for (const std::string& item : {std::string("\x03"), std::string("\0\0", 2), std::string("\x02"), std::string("^")})
        SendCaptured(item);
      Ex().LookAtLine();
      SendLineCaptured(SetupLineV1(settingsText, *f));
      Ex().LookAtLine();
      SendLineCaptured(SetupLineV2(*f));
      for (int k = 1; k <= 6; ++k) {
        const std::string& comment = f->Comments[static_cast<size_t>(k - 1)];
        if (comment.empty()) continue;
        Ex().LookAtLine();
        SendText("C" + std::to_string(k) + "\r" + comment + std::string(40 - comment.size(), ' '));
      }
      Ex().LookAtLine();
      SendLineCaptured("E1");
      // A call that ended while the lines went out says so in a moment.
      Ex().WatchedWait(std::chrono::duration<double>(settings.ComDelay));
      Append(Text(kTextSetupComplete));
    } catch (const PortFailure& failure) {
      ui_.Message(failure.text);
      return;
    } catch (const LineLost& lost) {
      WriteLost(lost, listed, wrote);
      return;
    }
  }
  ResetUnit();
  const bool reset = Succeeded;
  Succeeded = false;
  // The units may now hold another transducer: the next contact reads the
  // identity again.
  session.IdentitySerial.reset();
  try {
    SendLineCaptured("GO");
  } catch (const PortFailure& failure) {
    ui_.Message(failure.text);
    return;
  }
  Succeeded = reset;
}

}  // namespace quorvane::instrument
