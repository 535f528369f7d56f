/*
 * Reads and writes single entries of INI-style settings files, and writes whole files from a list
 * of sections. A file is split into lines that keep the UTF-8 byte order mark and each line's own
 * ending, so JoinLines puts back every line a write did not touch byte for byte. Section and key
 * names match regardless of ASCII case, and the first matching section and the first matching key
 * in it are used. A write first checks the names and value, then reads the whole file (a missing
 * file counts as empty), edits the lines in memory and replaces the file in one go. Every failure
 * throws IniFileError with a German message that names the file.
 */
#include "foundation/IniFile.h"

#include "foundation/FailureText.h"
#include "foundation/FixedText.h"
#include "foundation/Platform.h"
#include "foundation/SafeFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace kalmora {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kWhitespace = " \t";

// One line of the file without its ending, so that an edit keeps "\r\n" or "\n" as the file had
// it.
struct Line {
    std::string text;
    std::string ending;  // "\n", "\r\n", or "" for a last line without one
};

struct ProfileText {
    std::string bom;
    std::vector<Line> lines;
};

// Both views point into the line they were parsed from and are valid only while that line is
// unchanged.
struct Entry {
    std::string_view key;
    std::string_view value;
    std::size_t valueStart;  // offset of the value in the line, after "=" and its blanks
};

std::string_view TrimWhitespace(std::string_view text)
{
    const auto first = text.find_first_not_of(kWhitespace);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kWhitespace);
    return text.substr(first, last - first + 1);
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only ASCII letters are folded; bytes of UTF-8 umlauts must match exactly.
bool EqualsIgnoringCase(std::string_view lhs, std::string_view rhs)
{
    if (lhs.size() != rhs.size()) return false;
    for (std::size_t i = 0; i < lhs.size(); ++i) {
        if (AsciiLower(lhs[i]) != AsciiLower(rhs[i])) return false;
    }
    return true;
}

// `what` names the failure with a "%s" where the file goes.
[[noreturn]] void Fail(std::string_view what, const fs::path& file, const std::error_code& error = {})
{
    std::string message(what);
    // The first "%s" is replaced, so `what` must hold one; otherwise find yields npos and replace
    // throws std::out_of_range.
    message.replace(message.find("%s"), 2, file.string());
    if (error) message += ": " + GermanErrorText(error);
    throw IniFileError(message);
}

// The file's bytes, or nothing when there is no such file.
std::optional<std::string> ReadFileIfPresent(const fs::path& file)
{
    std::error_code error;
    const auto status = fs::status(file, error);
    // A missing file is checked before `error`, since status reports not_found together with an
    // error code, and a missing file is not a failure here.
    if (status.type() == fs::file_type::not_found) return std::nullopt;
    if (error) Fail("Die Einstellungsdatei %s kann nicht geprüft werden", file, error);
    if (fs::is_directory(status)) Fail("Die Einstellungsdatei %s ist ein Verzeichnis", file);

    try {
        return platform::ReadFileBytes(file);
    } catch (const fs::filesystem_error& failure) {
        Fail("Die Einstellungsdatei %s kann nicht gelesen werden", file, failure.code());
    }
}

// For example, "a\r\nb" gives the lines {"a", "\r\n"} and {"b", ""}; a trailing "\n" yields no
// empty last line, and empty content yields no lines.
ProfileText SplitLines(std::string_view content)
{
    ProfileText result;
    if (content.starts_with(kUtf8Bom)) {
        result.bom = kUtf8Bom;
        content.remove_prefix(kUtf8Bom.size());
    }
    while (!content.empty()) {
        Line line;
        const auto end = content.find('\n');
        if (end == std::string_view::npos) {
            line.text = content;
            content = {};
        } else {
            line.text = content.substr(0, end);
            line.ending = '\n';
            content.remove_prefix(end + 1);
            // Only a "\r" directly before "\n" is part of the ending; a lone "\r" elsewhere stays
            // in the text.
            if (line.text.ends_with('\r')) {
                line.text.pop_back();
                line.ending = "\r\n";
            }
        }
        result.lines.push_back(std::move(line));
    }
    return result;
}

std::string JoinLines(const ProfileText& text)
{
    std::string result = text.bom;
    for (const auto& line : text.lines) result += line.text + line.ending;
    return result;
}

// Lines added to a file end like its first line does.
std::string NewLineOf(const ProfileText& text)
{
    for (const auto& line : text.lines) {
        if (!line.ending.empty()) return line.ending;
    }
    return "\n";
}

std::optional<std::string_view> SectionName(std::string_view line)
{
    const auto text = TrimWhitespace(line);
    if (!text.starts_with('[')) return std::nullopt;
    // Text after "]" is ignored; with no "]" at all, find gives npos, and npos - 1 makes the name
    // run to the end of the line.
    return TrimWhitespace(text.substr(1, text.find(']') - 1));
}

std::optional<Entry> ParseEntry(std::string_view line)
{
    const auto text = TrimWhitespace(line);
    if (text.empty() || text.starts_with(';') || text.starts_with('[')) return std::nullopt;
    // The "=" is searched in the untrimmed line so that valueStart is an offset into the stored
    // line text. For example, in "  Key = value" the "=" is at 6, the value starts at 8, and the
    // entry is {"Key", "value", 8}.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const auto afterEquals = line.find_first_not_of(kWhitespace, equals + 1);
    // A line ending in "=" or in "=" and blanks gets valueStart at the line's end and an empty
    // value.
    const auto valueStart = afterEquals == std::string_view::npos ? line.size() : afterEquals;
    return Entry{TrimWhitespace(line.substr(0, equals)), TrimWhitespace(line.substr(valueStart)), valueStart};
}

std::size_t FindSection(const std::vector<Line>& lines, std::string_view section)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = SectionName(lines[i].text);
        if (name && EqualsIgnoringCase(*name, section)) return i;
    }
    // lines.size() means no such section.
    return lines.size();
}

// Returns the index of the next section header, or lines.size() when the section runs to the end
// of the file.
std::size_t SectionEnd(const std::vector<Line>& lines, std::size_t header)
{
    std::size_t i = header + 1;
    while (i < lines.size() && !SectionName(lines[i].text)) ++i;
    return i;
}

bool HasLineBreakOrNul(std::string_view text)
{
    // The explicit length 3 includes the NUL; the literal alone would end before it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Names and values are refused where they would read back differently or spill into other lines.
void CheckSection(const fs::path& file, std::string_view section)
{
    if (section.empty() || section != TrimWhitespace(section) || HasLineBreakOrNul(section) ||
        section.find(']') != std::string_view::npos) {
        Fail("Ungültiger Abschnittsname \"" + std::string(section) + "\" für %s", file);
    }
}

void CheckEntry(const fs::path& file, std::string_view key, std::string_view value)
{
    if (key.empty() || key != TrimWhitespace(key) || HasLineBreakOrNul(key) || key.find('=') != std::string_view::npos ||
        key.starts_with('[') || key.starts_with(';')) {
        Fail("Ungültiger Schlüssel \"" + std::string(key) + "\" für %s", file);
    }
    if (HasLineBreakOrNul(value)) Fail("Zeilenumbruch im Wert von \"" + std::string(key) + "\" für %s", file);
}

void SetEntry(ProfileText& text, std::string_view section, std::string_view key, std::string_view value)
{
    auto& lines = text.lines;
    const std::string newLine = NewLineOf(text);
    const std::string entryLine = std::string(key) + "=" + std::string(value);

    const std::size_t header = FindSection(lines, section);
    // A missing section is appended at the end of the file with its entry. A last line without an
    // ending first gets one, so the header does not join it.
    if (header == lines.size()) {
        if (!lines.empty() && lines.back().ending.empty()) lines.back().ending = newLine;
        lines.push_back({'[' + std::string(section) + ']', newLine});
        lines.push_back({entryLine, newLine});
        return;
    }

    // A new key goes after the section's last entry, so blank lines and comments that lead into
    // the next section stay in front of it.
    std::size_t insertAt = header + 1;
    const std::size_t end = SectionEnd(lines, header);
    // Lines that are not entries (comments, blanks) are skipped, so insertAt ends after the last
    // entry, or directly after the header when there is none.
    for (std::size_t i = header + 1; i < end; ++i) {
        const auto entry = ParseEntry(lines[i].text);
        if (!entry) continue;
        if (EqualsIgnoringCase(entry->key, key)) {
            // Only the value part is replaced, so the key's spelling and the blanks around "="
            // stay as they were. With "Key = old", valueStart 6 gives "Key = " plus the new value.
            lines[i].text = lines[i].text.substr(0, entry->valueStart) + std::string(value);
            return;
        }
        insertAt = i + 1;
    }
    // The line before the new entry may be the file's last line without an ending.
    if (lines[insertAt - 1].ending.empty()) lines[insertAt - 1].ending = newLine;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), Line{entryLine, newLine});
}

void ReplaceFile(const fs::path& file, std::string_view content)
{
    if (!file.has_filename()) Fail("Kein Dateiname in %s", file);
    std::error_code error;
    // Replacing a symbolic link would cut it off from the file it points to.
    fs::path target = file;
    // If the link cannot be resolved (for example, a dangling link), the link's own path is
    // replaced.
    if (fs::is_symlink(file, error)) {
        const auto resolved = fs::canonical(file, error);
        if (!error) target = resolved;
    }
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), error);
        if (error) Fail("Das Verzeichnis der Einstellungsdatei %s kann nicht angelegt werden", target, error);
    }
    try {
        // The replacement takes over the existing file's permissions before the content is
        // written.
        SafeFile replacement(target);
        replacement.KeepPermissionsOf(target);
        replacement.Write(content);
        // In place even where the folder could not be synced: the next start reads it.
        static_cast<void>(replacement.Commit());
    } catch (const fs::filesystem_error& failure) {
        Fail("Die Einstellungsdatei %s kann nicht geschrieben werden", target, failure.code());
    }
}

}  // namespace

std::optional<std::string> ReadProfileString(const fs::path& file, std::string_view section, std::string_view key)
{
    const auto content = ReadFileIfPresent(file);
    if (!content) return std::nullopt;
    const auto text = SplitLines(*content);
    const std::size_t header = FindSection(text.lines, section);
    if (header == text.lines.size()) return std::nullopt;
    const std::size_t end = SectionEnd(text.lines, header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const auto entry = ParseEntry(text.lines[i].text);
        if (!entry || !EqualsIgnoringCase(entry->key, key)) continue;
        // An entry with an empty value reads as absent, like a missing key; later duplicates of
        // the key are not consulted.
        if (entry->value.empty()) return std::nullopt;
        // Trimmed again, as the cut may end inside blanks the value holds.
        return std::string(TrimWhitespace(LeftCharacters(entry->value, kMaxProfileValueLength)));
    }
    return std::nullopt;
}

void WriteProfileString(const fs::path& file, std::string_view section, std::string_view key, std::string_view value)
{
    CheckSection(file, section);
    CheckEntry(file, key, value);
    const auto content = ReadFileIfPresent(file);
    // A missing file is treated as an empty one, so the first write creates it with just the
    // section and the entry.
    ProfileText text = content ? SplitLines(*content) : ProfileText{};
    SetEntry(text, section, key, value);
    ReplaceFile(file, JoinLines(text));
}

// The file is written afresh with "\n" endings and no byte order mark; nothing of an existing file
// is kept. All names and values are checked before the file is touched.
void WriteProfileFile(const fs::path& file, const std::vector<ProfileSection>& sections)
{
    std::string content;
    for (const auto& section : sections) {
        CheckSection(file, section.Name);
        content += "[" + section.Name + "]\n";
        for (const auto& [key, value] : section.Entries) {
            CheckEntry(file, key, value);
            content += key + "=" + value + "\n";
        }
    }
    ReplaceFile(file, content);
}

}  // namespace kalmora
