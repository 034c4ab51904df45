#include "voicetune/voicetune.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "common/tune_bars.h"
#include "common/tune_header.h"
#include "voicetune/barred_tune.h"

namespace voicetune {

namespace {

// The measures of a voice played again from its start: held as they were first read, or read
// again from its file where it can be opened again.
class Replay {
 public:
  Replay(const VoiceInput& input, const Tuning& tuning)
      : file_name_(input.file_name), reopen_(input.reopen), hold_short_(tuning.held_loops) {}

  // A measure of the voice's own, as it is first read.
  void Keep(const std::string& measure) {
    ++measures_;
    if (!holding_) return;
    held_bytes_ += sizeof(std::string) + measure.size();
    // Held when it cannot be read again, or while it is short: opened again on every pass, a
    // short voice costs far more than its text (bench/voicetune, held-loops).
    if (reopen_ && (!hold_short_ || held_bytes_ > kMostHeldLoop)) {
      holding_ = false;
      held_ = {};
      return;
    }
    held_.push_back(measure);
  }
  // Whether the voice has measures to play again.
  bool Any() const { return measures_ > 0; }
  // The next measure played again, after the last one of the voice its first.
  common::Refusal Next(std::string& measure);

 private:
  std::string file_name_;
  std::function<std::unique_ptr<common::Input>()> reopen_;
  bool hold_short_;
  size_t measures_ = 0;    // the voice's own
  bool holding_ = true;    // whether held_ holds all of them
  size_t held_bytes_ = 0;  // their text
  std::vector<std::string> held_;
  size_t played_ = 0;                         // measures played again so far
  std::unique_ptr<common::Input> again_;      // the voice opened again
  std::unique_ptr<BarredTuneReader> reader_;  // reading it, until its last measure
};

common::Refusal Replay::Next(std::string& measure) {
  if (holding_) {
    measure = held_[played_++ % held_.size()];
    return {};
  }
  if (!reader_) {
    again_ = reopen_();
    if (!again_) {
      return common::Refusal::Because(file_name_ + ": it cannot be opened again to play it again");
    }
    reader_ = std::make_unique<BarredTuneReader>(*again_, file_name_);
    TuneHead head;
    if (common::Refusal why = reader_->ReadHead(head)) return why;
  }
  Measure again;
  bool ended = false;
  if (common::Refusal why = reader_->NextMeasure(again, ended)) return why;
  if (ended) return common::Refusal::Because(file_name_ + ": it changed while it was read");
  measure = std::move(again.text);
  if (again.last) reader_.reset();
  return {};
}

// One voice: its tune as it is read, and the measures of the system being laid out.
struct Voice {
  Voice(const VoiceInput& input, const Tuning& tuning)
      : reader(*input.in, input.file_name), replay(input, tuning) {}

  BarredTuneReader reader;
  TuneHead head;
  std::string name;             // in its V: line, as ABC reads it
  std::string key_line;         // K: in every system, when the voices' keys differ
  std::string rest;             // a whole measure's rest at its unit
  bool loops = false;           // with --loop: played again from its start once its measures end
  Replay replay;                // when it loops
  bool ended = false;           // its own measures are all read
  std::vector<Measure> system;  // the first `filled` hold the measures of this system
  size_t filled = 0;
};

// The meter as a refusal names it.
std::string MeterName(const TuneHead& head) {
  return common::MeterText(head.meter);
}

// A title as a voice's name: its control characters (the carriage return of a file with CR LF
// line ends, say, which the tune writers copy) become blanks, and blanks at its end go.
std::string NameOfTitle(std::string title) {
  for (char& c : title) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  title.erase(title.find_last_not_of(' ') + 1);
  return title;
}

common::Refusal CheckName(std::string_view what, std::string_view name) {
  if (common::Refusal why = common::CheckHeaderText(what, name)) return why;
  if (name.find('"') == std::string_view::npos) return {};
  return common::Refusal::Because(std::string(what) +
                                  " holds a \", which would end the name in its V: line");
}

// The defaults of the key settings that a key lacks and another voice's key gives, so that no
// client carries one voice's clef, octave or transposition over to another (abcjs does).
std::string KeyWithDefaults(const TuneHead& head, const common::KeySignature& others) {
  struct Default {
    common::KeySetting setting;
    std::string_view text;
  };
  constexpr Default kDefaults[] = {{common::KeySetting::kClef, " clef=treble"},
                                   {common::KeySetting::kOctave, " octave=0"},
                                   {common::KeySetting::kTranspose, " transpose=0"}};
  std::string line = "K: " + head.key;
  for (const Default& d : kDefaults) {
    const size_t bit = static_cast<size_t>(d.setting);
    if (others.settings.test(bit) && !head.signature.settings.test(bit)) line += d.text;
  }
  return line;
}

// A measure's rest at the voice's unit, in the fewest pieces of note values, as a tune writer
// writes it.
std::string MeasureRest(const TuneHead& head) {
  // The fewest ticks to the unit that make the measure whole: 64 always do.
  common::BarLayout layout;
  uint64_t ticks_per_unit = 1;
  while (common::LayOutBars(head.meter, "C", head.unit_denominator, ticks_per_unit, 0, layout)) {
    ticks_per_unit *= 2;
  }
  const common::NotePieces pieces(layout);
  std::string rest;
  for (uint64_t piece : pieces.Pieces(layout.measure_ticks)) {
    rest += 'z';
    rest += pieces.LengthText(piece);
  }
  return rest;
}

class Merger {
 public:
  Merger(const std::vector<VoiceInput>& inputs, const common::Options& options, common::Output& out,
         const Tuning& tuning)
      : options_(options), out_(out) {
    for (const VoiceInput& input : inputs) {
      voices_.push_back(std::make_unique<Voice>(input, tuning));
    }
  }

  // Reads every voice's header and prepares the voices; refused when one cannot be read, the
  // meters differ or a name cannot be written.
  common::Refusal Prepare();
  // Writes the header and every system; refused at a measure that cannot be read.
  common::Refusal Write();

 private:
  common::Refusal PrepareNames();
  void WriteHeader();
  // Reads up to count of the voice's own measures into its system.
  common::Refusal ReadOwn(Voice& voice, size_t count);
  // Reads the voice's own measures up to the end of one of its tune lines.
  common::Refusal ReadOwnLine(Voice& voice);
  common::Refusal ReadOne(Voice& voice);
  // Lays out the next system: every voice's own measures, the shorter filled out; its length.
  common::Refusal LayOutSystem(size_t& length);
  // Fills the voice's system out to length: played again from its start, or rests.
  common::Refusal FillOut(Voice& voice, size_t length);
  void WriteSystem(size_t length, bool last);

  const common::Options& options_;
  common::Output& out_;
  std::vector<std::unique_ptr<Voice>> voices_;
  bool keys_differ_ = false;
  bool units_differ_ = false;
  bool first_system_ = true;
};

common::Refusal Merger::Prepare() {
  for (const std::unique_ptr<Voice>& voice : voices_) {
    if (common::Refusal why = voice->reader.ReadHead(voice->head)) return why;
  }
  const Voice& first = *voices_.front();
  common::KeySignature settings;  // every setting that any voice's key gives
  for (const std::unique_ptr<Voice>& voice : voices_) {
    const TuneHead& head = voice->head;
    if (head.meter.beats != first.head.meter.beats ||
        head.meter.beat_value != first.head.meter.beat_value) {
      return common::Refusal::Because(first.reader.file_name() + " and " +
                                      voice->reader.file_name() + " are in different meters (" +
                                      MeterName(first.head) + " and " + MeterName(head) +
                                      "): their measures cannot line up");
    }
    keys_differ_ = keys_differ_ || head.key != first.head.key;
    units_differ_ = units_differ_ || head.unit_denominator != first.head.unit_denominator;
    settings.settings |= head.signature.settings;
    voice->rest = MeasureRest(head);
    voice->loops = options_.loop;
  }
  for (const std::unique_ptr<Voice>& voice : voices_) {
    voice->key_line = KeyWithDefaults(voice->head, settings);
  }
  return PrepareNames();
}

common::Refusal Merger::PrepareNames() {
  std::vector<std::string> names;
  if (common::Refusal why = SplitNames(options_.names, voices_.size(), names)) return why;
  for (size_t i = 0; i < voices_.size(); ++i) {
    Voice& voice = *voices_[i];
    if (names[i].empty()) {
      names[i] = NameOfTitle(voice.head.title);
      if (common::Refusal why = CheckName(voice.reader.file_name() + ":2: the title", names[i])) {
        return common::Refusal::Because(why.reason() + ": give the voice a name with --names");
      }
    }
    voice.name = common::AbcText(names[i]);
  }
  return {};
}

void Merger::WriteHeader() {
  const TuneHead& head = voices_.front()->head;
  out_.Write("X: ");
  out_.WriteInt(static_cast<int64_t>(options_.index.value_or(head.index)));
  out_.Write("\nT: ");
  out_.Write(options_.title ? common::AbcText(*options_.title) : head.title);
  out_.Put('\n');
  if (head.composer) {
    out_.Write("C: ");
    out_.Write(*head.composer);
    out_.Put('\n');
  }
  if (head.transcription) {
    out_.Write("Z: ");
    out_.Write(*head.transcription);
    out_.Put('\n');
  }
  out_.Write("M: ");
  out_.Write(common::MeterText(head.meter));
  out_.Write("\nK: ");
  out_.Write(head.key);
  out_.Write("\nQ: ");
  out_.Write(head.tempo);
  out_.Put('\n');
  if (head.unit) {
    out_.Write("L: ");
    out_.Write(*head.unit);
    out_.Put('\n');
  }
}

common::Refusal Merger::ReadOne(Voice& voice) {
  if (voice.system.size() == voice.filled) voice.system.emplace_back();
  Measure& measure = voice.system[voice.filled];
  bool ended = false;
  if (common::Refusal why = voice.reader.NextMeasure(measure, ended)) return why;
  if (ended) {
    voice.ended = true;
    return {};
  }
  if (voice.loops) voice.replay.Keep(measure.text);
  voice.ended = measure.last;
  ++voice.filled;
  return {};
}

common::Refusal Merger::ReadOwn(Voice& voice, size_t count) {
  while (!voice.ended && voice.filled < count) {
    if (common::Refusal why = ReadOne(voice)) return why;
  }
  return {};
}

common::Refusal Merger::ReadOwnLine(Voice& voice) {
  while (!voice.ended) {
    if (common::Refusal why = ReadOne(voice)) return why;
    if (voice.filled > 0 && voice.system[voice.filled - 1].line_ends) break;
  }
  return {};
}

common::Refusal Merger::LayOutSystem(size_t& length) {
  length = 0;
  if (options_.bars_per_line) {
    for (const std::unique_ptr<Voice>& voice : voices_) {
      if (common::Refusal why = ReadOwn(*voice, *options_.bars_per_line)) return why;
      length = std::max(length, voice->filled);
    }
  } else {
    // The first voice that still has measures of its own leads: its tune line is the system.
    size_t lead = 0;
    for (; lead < voices_.size() && length == 0; ++lead) {
      if (common::Refusal why = ReadOwnLine(*voices_[lead])) return why;
      length = voices_[lead]->filled;
    }
    for (; lead < voices_.size(); ++lead) {
      if (common::Refusal why = ReadOwn(*voices_[lead], length)) return why;
    }
  }
  for (const std::unique_ptr<Voice>& voice : voices_) {
    if (common::Refusal why = FillOut(*voice, length)) return why;
  }
  return {};
}

common::Refusal Merger::FillOut(Voice& voice, size_t length) {
  while (voice.filled < length) {
    if (voice.system.size() == voice.filled) voice.system.emplace_back();
    Measure& measure = voice.system[voice.filled++];
    if (!voice.loops || !voice.replay.Any()) {
      measure.text = voice.rest;
    } else if (common::Refusal why = voice.replay.Next(measure.text)) {
      return why;
    }
  }
  return {};
}

void Merger::WriteSystem(size_t length, bool last) {
  for (size_t v = 0; v < voices_.size(); ++v) {
    Voice& voice = *voices_[v];
    out_.Write("V: ");
    out_.WriteInt(static_cast<int64_t>(v + 1));
    if (first_system_) {
      out_.Write(" name=\"");
      out_.Write(voice.name);
      out_.Put('"');
      // abc2midi takes an octave from a voice's V: line, not from a K: line of its measures.
      out_.Write(voice.head.signature.settings_text);
    }
    out_.Put('\n');
    // abcjs carries a key and a unit over from one voice to the next: each voice restates its
    // own in every system when they differ.
    if (keys_differ_) {
      out_.Write(voice.key_line);
      out_.Put('\n');
    }
    if (units_differ_) {
      out_.Write("L: 1/");
      out_.WriteInt(voice.head.unit_denominator);
      out_.Put('\n');
    }
    if (first_system_) {
      out_.Write("%%MIDI program ");
      out_.WriteInt(voice.head.inst);
      out_.Put('\n');
    }
    for (size_t m = 0; m < length; ++m) {
      std::string_view text = voice.system[m].text;
      const bool closes = last && m + 1 == length;
      // Where the tune is cut, a note tied on into a measure that is not played ends there.
      if (closes && text.ends_with('-')) text.remove_suffix(1);
      out_.Write(text);
      out_.Write(closes ? "|]" : "|");
    }
    out_.Put('\n');
    voice.filled = 0;
  }
  first_system_ = false;
}

common::Refusal Merger::Write() {
  for (;;) {
    size_t length = 0;
    if (common::Refusal why = LayOutSystem(length)) return why;
    // Only once the first system is read whole: what is refused there writes nothing.
    if (first_system_) WriteHeader();
    if (length == 0) break;
    const bool more =
        std::any_of(voices_.begin(), voices_.end(),
                    [](const std::unique_ptr<Voice>& voice) { return !voice->ended; });
    WriteSystem(length, !more);
    if (!more) break;
  }
  // A blank line ends the tune, so that tunes written one after another make a tunebook.
  if (options_.index || options_.title) out_.Put('\n');
  return {};
}

}  // namespace

common::Refusal SplitNames(const std::optional<std::string>& names, size_t voices,
                           std::vector<std::string>& split) {
  split.assign(voices, std::string());
  if (!names) return {};
  std::string_view rest = *names;
  for (size_t i = 0;; ++i) {
    const std::string_view name = rest.substr(0, rest.find(','));
    if (i == voices) {
      return common::Refusal::Because("--names gives more names than the " +
                                      std::to_string(voices) + " voices");
    }
    if (common::Refusal why = CheckName("the name " + std::to_string(i + 1), name)) return why;
    split[i] = std::string(name);
    if (name.size() == rest.size()) return {};
    rest.remove_prefix(name.size() + 1);
  }
}

int Merge(const std::vector<VoiceInput>& inputs, const common::Options& options,
          common::Output& out, const common::Complainer& complain, const Tuning& tuning) {
  Merger merger(inputs, options, out, tuning);
  common::Refusal why = merger.Prepare();
  if (!why) why = merger.Write();
  if (!why) return 0;
  complain(why.reason());
  return 1;
}

int RunCommandLine(common::Arguments args, common::Output& out, const Tuning& tuning) {
  auto write_usage = [](common::Output& to) {
    common::WriteUsage(to, common::ProgramName(), kUsage, true);
    to.Write(common::OptionsUsage(common::OptionSet::kVoices));
  };
  common::Options options;
  if (std::optional<int> status =
          common::TakeOptionsOrEnd(args, common::OptionSet::kVoices, options, out, write_usage)) {
    return *status;
  }
  if (args.size() < 2) {
    write_usage(out);
    return common::kUsageStatus;
  }
  std::vector<std::string> names;
  common::Refusal why = SplitNames(options.names, args.size(), names);
  if (!why && options.title) why = common::CheckHeaderText("the title", *options.title);
  if (!why && std::count(args.begin(), args.end(), std::string_view("-")) > 1) {
    why = common::Refusal::Because("standard input (-) is given twice: it holds one tune");
  }
  if (why) {
    common::Complain(why.reason());
    return 1;
  }
  std::vector<std::unique_ptr<common::Input>> opened;
  std::vector<VoiceInput> inputs;
  for (const char* path : args) {
    if (std::string_view(path) == "-") {
      opened.push_back(common::Input::StandardInput());
      inputs.push_back({opened.back().get(), path, {}});
      continue;
    }
    opened.push_back(common::OpenTuneFile(path, out));
    if (!opened.back()) return 1;
    // A file, unlike a pipe, reads the same again.
    struct stat info;
    const bool file = ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
    inputs.push_back({opened.back().get(), path,
                      file ? std::function([path] { return common::Input::Open(path); })
                           : std::function<std::unique_ptr<common::Input>()>()});
  }
  return Merge(inputs, options, out, common::Complain, tuning);
}

}  // namespace voicetune
