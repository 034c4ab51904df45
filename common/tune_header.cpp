#include "common/tune_header.h"

namespace common {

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
  out.Write("Q: ");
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
