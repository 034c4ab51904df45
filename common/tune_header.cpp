/*
 * Turns a tune writer's settings into an ABC header and carries its run from the command line to
 * an exit status. The checks return a Refusal that is empty when all is well, and RefuseOrWarn or
 * ConvertTune reports it and turns it into status 1. Where a function returns an optional status,
 * a number means end the run with it and empty means go on. ConvertTune fixes the order of the
 * work, while the caller's TuneSteps supply the layout, reading and writing.
 */
#include "common/tune_header.h"

#include <cstring>

namespace common {

Refusal CheckInstrumentAndTempo(int32_t inst, int32_t tempo) {
  if (inst < 0 || inst > 127) {
    return Refusal::Because("the instrument is " + std::to_string(inst) + ", outside 0 to 127");
  }
  if (tempo < 1) return Refusal::Because("the tempo is " + std::to_string(tempo) + ", below 1");
  if (tempo > kFastestTempo) {
    return Refusal::Because("the tempo is " + std::to_string(tempo) + ", above " +
                            std::to_string(kFastestTempo) +
                            ": MIDI holds no quarter note shorter than a microsecond");
  }
  return {};
}

std::string AbcText(std::string_view text) {
  std::string escaped;
  for (size_t i = 0; i < text.size(); ++i) {
    // The character before is looked up in text, not in escaped, so a backslash added here is
    // never taken for one of the input's: "%%" becomes "\%\%", while "\%" stays as it is.
    if (text[i] == '%' && (i == 0 || text[i - 1] != '\\')) escaped += '\\';
    escaped += text[i];
  }
  return escaped;
}

Refusal CheckHeaderText(std::string_view what, std::string_view text) {
  for (char c : text) {
    // Without the cast, where char is signed, the bytes of UTF-8 letters would be negative and
    // refused as control characters. A tab is refused too.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      return Refusal::Because(std::string(what) +
                              " holds a control character, which would break the tune's header");
    }
  }
  return {};
}

Refusal CheckHeaderSettings(int32_t inst, int32_t tempo, std::string_view key,
                            std::optional<std::string_view> unit,
                            const std::optional<std::string>& title) {
  if (Refusal refusal = CheckInstrumentAndTempo(inst, tempo)) return refusal;
  if (Refusal refusal = CheckHeaderText("the key", key)) return refusal;
  if (unit) {
    if (Refusal refusal = CheckHeaderText("the unit", *unit)) return refusal;
  }
  // The title must be checked before the line end that TuneHeader's title carries is added, or
  // that line end would be refused.
  if (title) return CheckHeaderText("the title", *title);
  return {};
}

std::optional<int> RefuseOrWarn(const Refusal& refusal, int32_t tempo) {
  if (refusal) {
    Complain(refusal.reason());
    return 1;
  }
  if (std::optional<std::string> warning = TempoWarning(tempo)) Complain(*warning);
  return std::nullopt;
}

std::optional<std::string> TempoWarning(int32_t tempo) {
  // A tempo of 4 is 15,000,000 microseconds a quarter note, which fits; 3 is 20,000,000, which
  // does not.
  if (tempo >= 4) return std::nullopt;
  // A MIDI file holds at most 2^24 - 1 microseconds a quarter note, about 16.8 seconds.
  return "the tempo is " + std::to_string(tempo) +
         ", below 4: the tune is written so, but MIDI converters cannot hold a quarter note that "
         "long and write another tempo";
}

void WriteHeader(const TuneHeader& header, Output& out) {
  out.Write("X: ");
  out.WriteInt(static_cast<int64_t>(header.index));
  out.Put('\n');
  out.Write("T: ");
  out.Write(header.title);
  if (header.composer) {
    out.Write("C: ");
    out.Write(*header.composer);
  }
  if (header.transcription) {
    out.Write("Z: ");
    out.Write(*header.transcription);
  }
  out.Write("M: ");
  out.Write(MeterText(header.meter));
  out.Put('\n');
  out.Write("K: ");
  out.Write(header.key);
  out.Put('\n');
  // A bare number is read as quarter notes by some ABC tools and as unit notes by others;
  // beats named as quarter notes mean the same to all of them.
  out.Write("Q: 1/4=");
  out.WriteInt(header.tempo);
  out.Put('\n');
  if (header.unit) {
    out.Write("L: ");
    out.Write(*header.unit);
    out.Put('\n');
  }
  out.Write("%%MIDI program ");
  out.WriteInt(header.inst);
  out.Put('\n');
}

std::optional<int> TakeTuneOptions(Arguments& args, size_t positionals, std::string_view usage,
                                   Output& out, Options& options, OptionSet set) {
  auto write_usage = [usage, set](Output& to) {
    WriteUsage(to, ProgramName(), usage, true);
    to.Write(OptionsUsage(set));
  };
  if (std::optional<int> status = TakeOptionsOrEnd(args, set, options, out, write_usage)) {
    return status;
  }
  // Arguments beyond positionals are let through and stay in args for the caller.
  if (args.size() >= positionals) return std::nullopt;
  write_usage(out);
  return kUsageStatus;
}

int ConvertTune(Input& in, std::string_view file_name, const Options& options, Output& out,
                const Complainer& complain, const TuneSteps& steps) {
  if (Refusal refusal = steps.lay_out()) {
    complain(refusal.reason());
    return 1;
  }
  Refusal fault = steps.read_file();
  // A failed read explains whatever the reader then found missing.
  if (in.ReadError() != 0) fault = Refusal::Because(std::strerror(in.ReadError()));
  if (fault) {
    complain(std::string(file_name) + ": " + fault.reason());
    return 1;
  }
  steps.write_header();
  const int status = steps.write_lines();
  // Checked again because write_lines may meet a read error after the header has gone out. Such an
  // error overrides the status that write_lines returned, and the closing blank line is left out.
  if (in.ReadError() != 0) {
    complain(std::string(file_name) + ": " + std::strerror(in.ReadError()));
    return 1;
  }
  if (options.index || options.title) out.Put('\n');
  return status;
}

std::unique_ptr<Input> OpenTuneFile(const char* path, Output& out) {
  std::unique_ptr<Input> in = Input::Open(path);
  if (in) return in;
  // The message goes to out, not through Complain, and the caller must test for null before using
  // the input.
  out.Write("Error opening ");
  out.Write(path);
  out.Put('\n');
  return nullptr;
}

}  // namespace common
