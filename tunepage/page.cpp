/*
 * Builds the page as one string: PageHtml writes the head, AppendTune adds a section for each
 * tune, and a fixed script goes last. Markup and script meet in the browser through class names
 * and ids, so those have to change together. Caller text passes through HtmlEscaped, and the
 * script reads the ABC back with textContent, which hands abcjs the unescaped text.
 */
#include "tunepage/page.h"

namespace tunepage {

namespace {

constexpr std::string_view kStyle = R"(<style>
body { font-family: sans-serif; margin: 1em auto; max-width: 64em; padding: 0 1em; }
section.tune { border-top: 1px solid #ccc; padding: 0.5em 0 1em; }
section.tune h2 { font-size: 1.2em; margin: 0.3em 0; }
.controls { display: flex; gap: 1em; align-items: center; margin: 0.3em 0; }
button.play { font-size: 1em; min-width: 5em; }
</style>
)";

// Draws every tune; a play button starts its tune from the beginning and stops any other, and
// stops its own when pressed again.
constexpr std::string_view kScript = R"(<script>
"use strict";
for (const section of document.querySelectorAll("section.tune")) {
  const text = section.querySelector(".abc-text").textContent;
  ABCJS.renderAbc(section.querySelector(".sheet"), text, { responsive: "resize", add_classes: true });
}
const players = [...document.querySelectorAll("section.tune audio")];
function stop(audio) {
  audio.pause();
  audio.currentTime = 0;
}
for (const button of document.querySelectorAll("button.play")) {
  const audio = document.getElementById(button.dataset.audio);
  button.addEventListener("click", () => {
    if (!audio.paused) return stop(audio);
    for (const other of players) if (other !== audio && !other.paused) stop(other);
    audio.play().catch((error) => { button.textContent = "Cannot play: " + error.name; });
  });
  audio.addEventListener("play", () => { button.textContent = "Stop"; });
  audio.addEventListener("pause", () => { button.textContent = "Play"; });
}
</script>
)";

// The number ties a tune's parts together: for number 3 the button's data-audio and the audio
// element's id are both audio-3, which is how the script finds the sound. Numbers must not repeat
// on a page.
void AppendTune(const PageTune& tune, size_t number, std::string& html) {
  const std::string id = std::to_string(number);
  html += "<section class=\"tune\" id=\"tune-" + id + "\">\n<h2>" + HtmlEscaped(tune.heading) +
          "</h2>\n<div class=\"controls\">\n";
  // The script walks the buttons, so a tune without one is still drawn and needs no special case
  // there.
  if (!tune.audio_file.empty()) {
    html += "<button class=\"play\" type=\"button\" data-audio=\"audio-" + id +
            "\">Play</button>\n<audio id=\"audio-" + id + "\" preload=\"metadata\" src=\"" +
            HtmlEscaped(tune.audio_file) + "\"></audio>\n";
  }
  html += "<a href=\"" + HtmlEscaped(tune.abc_file) + "\">ABC</a>\n";
  if (!tune.midi_file.empty()) {
    html += "<a href=\"" + HtmlEscaped(tune.midi_file) + "\">MIDI</a>\n";
  }
  // The line feed after <pre> is dropped by the HTML parser, not one of the tune's.
  html += "</div>\n<div class=\"sheet\"></div>\n<pre class=\"abc-text\" hidden>\n" +
          HtmlEscaped(tune.abc_text) + "</pre>\n</section>\n";
}

}  // namespace

std::string PageHtml(std::string_view title, std::string_view files_folder,
                     const std::vector<PageTune>& tunes) {
  const std::string escaped_title = HtmlEscaped(title);
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      // No icon to ask for: the page loads nothing that is not in its folder.
      "<link rel=\"icon\" href=\"data:,\">\n<title>" +
      escaped_title + "</title>\n";
  html += kStyle;
  // Without async or defer this script runs before the parser goes on, so ABCJS exists when the
  // script at the end of the body uses it.
  html += "<script src=\"" + HtmlEscaped(files_folder) + "/" + std::string(kAbcjsScript) +
          "\"></script>\n</head>\n<body>\n<h1>" + escaped_title + "</h1>\n";
  for (size_t at = 0; at < tunes.size(); ++at) AppendTune(tunes[at], at + 1, html);
  // Has to follow the sections: it runs as soon as it is parsed and finds only elements already
  // there.
  html += kScript;
  html += "</body>\n</html>\n";
  return html;
}

// Goes over the input once, so the ampersands it writes are not escaped again. Text that is
// already escaped does get escaped a second time, so call it once per text.
std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

}  // namespace tunepage
