/*
 * Turns the text of a script into a list of numbered lines, or into the first error with the
 * number of its line. ParseScript cuts the text at newlines, skips blank and # lines and picks a
 * branch by the first word; the helpers before it split words and read numbers, buttons, keys and
 * UTF-8 text. Words are views into the caller's text, while the strings put into the result are
 * copies. Nothing is carried out here, so a script with a bad last line gives no lines at all.
 */
#include <charconv>

#include "pc/cp437.h"
#include "script/script.h"

namespace script {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The words are views into the text behind `s`. Each round trims first, so `s` starts with a word,
// `end` is never 0 and runs of blanks give no empty words.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  while (!(s = Trim(s)).empty()) {
    size_t end = s.find_first_of(" \t");
    words.push_back(s.substr(0, end));
    s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
  }
  return words;
}

// True only when the whole view is one number within int's range: "-5" passes, while "+5", "12a"
// and an empty view fail.
bool ParseInt(std::string_view s, int& value) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc{} && end == s.data() + s.size();
}

std::optional<uint16_t> ParseButtons(std::string_view s) {
  uint16_t buttons = 0;
  // A trailing + needs its own test: after "left+" the loop below would find nothing left and
  // accept it as "left".
  if (s.empty() || s.back() == '+') return std::nullopt;
  while (!s.empty()) {
    size_t plus = s.find('+');
    // A leading or doubled + gives an empty name here, which matches no button and fails the whole
    // list. A button named twice just sets the same bit again.
    std::string_view b = s.substr(0, plus);
    if (b == "left") buttons |= pc::mouse_button::kLeft;
    else if (b == "right") buttons |= pc::mouse_button::kRight;
    else if (b == "middle") buttons |= pc::mouse_button::kMiddle;
    else return std::nullopt;
    s = plus == std::string_view::npos ? std::string_view{} : s.substr(plus + 1);
  }
  return buttons == 0 ? std::nullopt : std::optional(buttons);
}

// UTF-8 text as code page 437 bytes; characters it cannot show are an error.
bool Utf8ToCp437(std::string_view text, std::string& out, std::string& bad) {
  size_t i = 0;
  while (i < text.size()) {
    auto b = uint8_t(text[i]);
    char32_t c = b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // The mask keeps the payload bits of the leading byte. For the bytes C3 A9, `extra` is 1, C3 &
    // 1F gives 3, and 3 << 6 | 29 gives E9, the character é.
    if (extra) c = b & (0x3F >> extra);
    size_t start = i++;
    for (; extra > 0 && i < text.size(); --extra, ++i) c = c << 6 | (uint8_t(text[i]) & 0x3F);
    if (c < 0x80) {
      out += char(c);
      continue;
    }
    // The upper half of the code page has no order in Unicode, so it is searched code by code; 256
    // means that no code shows the character.
    int code = 0x80;
    while (code < 256 && pc::Cp437ToUnicode(uint8_t(code)) != c) ++code;
    if (code == 256) {
      // The character's own bytes go back, for the message; `out` keeps what was converted before
      // it.
      bad = std::string(text.substr(start, i - start));
      return false;
    }
    out += char(code);
  }
  return true;
}

std::optional<ScriptKey> ParseKey(std::string_view name, std::string& error) {
  auto key = KeyFromName(name);
  if (!key) error = "unknown key '" + std::string(name) + "'";
  return key;
}

}  // namespace

std::variant<std::vector<ScriptLine>, ParseError> ParseScript(std::string_view text) {
  std::vector<ScriptLine> lines;
  int number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Skipped lines are counted too, so that the number in an error is the line's place in the
    // script, from 1.
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::string_view line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string_view> words = Words(line);
    // There is a first word, as the trimmed line is not empty.
    std::string_view verb = words[0];
    auto fail = [&](std::string message) { return ParseError{number, std::move(message)}; };
    std::string error;

    if (verb == "key") {
      if (words.size() < 2) return fail("key needs at least one key name");
      KeyLine k;
      for (size_t i = 1; i < words.size(); ++i) {
        auto key = ParseKey(words[i], error);
        if (!key) return fail(error);
        k.keys.push_back(*key);
      }
      lines.push_back({number, std::move(k)});
    } else if (verb == "type" || verb == "wait") {
      // The rest of the line after "type " is typed as it stands ("wait ": looked for).
      size_t at = raw.find(verb) + 4;
      std::string_view rest = raw.substr(at);
      // One blank separates verb and text, and further ones are part of the text: "type", two
      // spaces and "a" types a space and an a.
      if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.remove_prefix(1);
      std::string cp437, bad;
      if (!Utf8ToCp437(rest, cp437, bad)) return fail("'" + bad + "' is not in code page 437");
      if (cp437.empty()) return fail(std::string(verb) + " needs text");
      if (verb == "wait") {
        lines.push_back({number, WaitLine{std::move(cp437)}});
        continue;
      }
      KeyLine k;
      // Typed text becomes the same KeyLine as the verb key gives, one key for each code page
      // byte. The cast keeps codes from 0x80 up from turning negative where char is signed.
      for (char c : cp437) k.keys.push_back(KeyFromCharacter(uint8_t(c)));
      lines.push_back({number, std::move(k)});
    } else if (verb == "settle") {
      if (words.size() != 1) return fail("settle takes nothing more");
      lines.push_back({number, SettleLine{}});
    } else if (verb == "close") {
      if (words.size() != 1) return fail("close takes nothing more");
      lines.push_back({number, CloseLine{}});
    } else if (verb == "wheel") {
      if (words.size() != 2 || (words[1] != "up" && words[1] != "down")) return fail("wheel needs up or down");
      lines.push_back({number, WheelLine{words[1] == "down" ? 1 : -1}});
    } else if (verb == "caps") {
      if (words.size() != 2 || (words[1] != "on" && words[1] != "off")) return fail("caps needs on or off");
      lines.push_back({number, CapsLine{words[1] == "on"}});
    } else if (verb == "mouse") {
      int x = 0, y = 0;
      // The range is not checked beyond int, so negative coordinates go through as they are.
      if (words.size() != 3 || !ParseInt(words[1], x) || !ParseInt(words[2], y))
        return fail("mouse needs two whole numbers X Y");
      lines.push_back({number, MouseLine{x, y}});
    } else if (verb == "press" || verb == "release" || verb == "click") {
      // The names must be joined without blanks: "left+right" is one word, but "left + right"
      // makes four words with the verb and fails.
      auto buttons = words.size() == 2 ? ParseButtons(words[1]) : std::nullopt;
      if (!buttons) return fail(std::string(verb) + " needs left, right, middle or a + join of them");
      auto kind = verb == "press" ? ButtonLine::kPress : verb == "release" ? ButtonLine::kRelease : ButtonLine::kClick;
      lines.push_back({number, ButtonLine{kind, *buttons}});
    } else if (verb == "busy") {
      if (words.size() != 2) return fail("busy needs one key name");
      auto key = ParseKey(words[1], error);
      if (!key) return fail(error);
      lines.push_back({number, BusyLine{*key}});
    } else if (verb == "text" || verb == "png" || verb == "state") {
      if (words.size() != 2) return fail(std::string(verb) + " needs one file name");
      auto kind = verb == "text" ? DumpLine::kText : verb == "png" ? DumpLine::kPng : DumpLine::kState;
      // The name is a single word, so it cannot contain blanks.
      lines.push_back({number, DumpLine{kind, std::string(words[1])}});
    } else {
      return fail("unknown line '" + std::string(verb) + "'");
    }
  }
  return lines;
}

}  // namespace script
