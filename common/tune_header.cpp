#include "common/tune_header.h"

namespace common {

Refusal CheckInstrumentAndTempo(int32_t inst, int32_t tempo) {
  if (inst < 0 || inst > 127) {
    return Refusal::Because("the instrument is " + std::to_string(inst) + ", outside 0 to 127");
  }
  if (tempo < 1) return Refusal::Because("the tempo is " + std::to_string(tempo) + ", below 1");
  return {};
}

void WriteHeader(const TuneHeader& header, Output& out) {
  out.Write("X: 1\n");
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
  out.Write("M: 4/4\n");
  out.Write("K: ");
  out.Write(header.key);
  out.Put('\n');
  // A bare number is read as quarter notes by some ABC tools and as unit notes by others;
  // beats of the 4/4 meter, named as quarter notes, mean the same to all of them.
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

}  // namespace common
