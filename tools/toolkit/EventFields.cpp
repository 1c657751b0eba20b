/*
 * Sets one member of an event from its name and text. The name is looked up among the text fields
 * first, then, once the text has parsed as a number, among the 16-bit fields and the two float
 * fields. An unknown name, or a text that its field cannot take, gives false.
 */
#include "toolkit/EventFields.h"

#include <cmath>
#include <map>

#include "common/TextUtil.h"

namespace quorvane::tools {

bool SetEventField(eventfile::CurrentEvent& e, const QString& name, const QString& text) {
  const std::string value = text.toStdString();
  // The maps hold pointers into e, so a match writes straight to the event; names must match
  // exactly, case included.
  const std::map<QString, std::string*> texts = {
      {"CurrentFileName", &e.CurrentFileName}, {"EventNumber", &e.EventNumber},   {"EventYear", &e.EventYear},
      {"EventMonth", &e.EventMonth},           {"EventDay", &e.EventDay},         {"EventHour", &e.EventHour},
      {"EventMinute", &e.EventMinute},         {"SerialNumber", &e.SerialNumber}, {"CalibrationDate", &e.CalibrationDate}};
  if (const auto it = texts.find(name); it != texts.end()) {
    // Event texts are Windows-1252 bytes.
    return Utf8ToCp1252(value, *it->second);
  }
  bool ok = false;
  const double number = text.toDouble(&ok);
  if (!ok) return false;
  const std::map<QString, int16_t*> whole = {
      {"SampleRate", &e.SampleRate},         {"RecordLength", &e.RecordLength},   {"SampleBound", &e.SampleBound},
      {"SeismicTrigger", &e.SeismicTrigger}, {"AcousticTrigger", &e.AcousticTrigger},
      {"AcousticDivisor", &e.AcousticDivisor}, {"PeakCounts0", &e.PeakCounts[0]}, {"PeakCounts1", &e.PeakCounts[1]},
      {"PeakCounts2", &e.PeakCounts[2]},     {"PeakCounts3", &e.PeakCounts[3]},   {"PeakFreqA", &e.PeakFreqA},
      {"PeakFreqR", &e.PeakFreqR},           {"PeakFreqV", &e.PeakFreqV},         {"PeakFreqT", &e.PeakFreqT},
      {"BatteryLevel", &e.BatteryLevel}};
  if (const auto it = whole.find(name); it != whole.end()) {
    // Tested before the cast, because converting a double outside the int16_t range is undefined.
    // 1e3 is stored as 1000, while 12.5 and 40000 are refused.
    if (number != std::floor(number) || number < -32768 || number > 32767) return false;
    *it->second = static_cast<int16_t>(number);
    return true;
  }
  if (name == QLatin1String("SeismicScale")) {
    e.SeismicScale = static_cast<float>(number);
    return true;
  }
  if (name == QLatin1String("VectorSumPeak")) {
    e.VectorSumPeak = static_cast<float>(number);
    return true;
  }
  return false;
}

}  // namespace quorvane::tools
