/*
 * A small XML reader for the tests. Reader walks a string_view with a byte position and a line
 * counter, building XmlElement trees that hold attributes, concatenated text and children. Parse
 * methods return false and leave a message in error_, and Document turns that into an XmlResult
 * with no root and a "line N: " prefix. XmlElement's lookups search their vectors in order, and
 * ReadTextFile returns a file's bytes unchanged for ParseXml.
 */
#include "xml_document.h"

#include "core/utf8.h"

#include <fstream>
#include <sstream>

namespace idlewick::test {

namespace {

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // The order is fixed: an optional byte-order mark, then an XML declaration skipped unread up
    // to "?>", then blanks and comments, exactly one root element, more blanks and comments, and
    // the end of the text.
    XmlResult Document() {
        XmlResult result;
        Skip("\xEF\xBB\xBF");  // a byte-order mark may come first
        if (Skip("<?xml")) {
            const size_t end = text_.find("?>", pos_);
            if (end == std::string_view::npos) return Fail("unterminated XML declaration");
            Advance(end + 2 - pos_);
        }
        if (!Misc()) return Fail(error_);
        if (!Peek('<')) return Fail("no root element");
        XmlElement root;
        if (!Element(root)) return Fail(error_);
        if (!Misc()) return Fail(error_);
        if (pos_ != text_.size()) return Fail("content after the root element");
        result.root = std::move(root);
        return result;
    }

private:
    // The line reported is line_ where reading stopped, not where the failing construct began.
    XmlResult Fail(const std::string& what) {
        return {std::nullopt, "line " + std::to_string(line_) + ": " + what};
    }
    // Only the first message is kept, so the innermost cause survives while each caller returns
    // false on the way up.
    bool Error(const std::string& what) {
        if (error_.empty()) error_ = what;
        return false;
    }

    bool Peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
    bool Skip(std::string_view s) {
        if (text_.substr(pos_, s.size()) != s) return false;
        Advance(s.size());
        return true;
    }
    // This stops at the end of the text and counts newlines, which keeps line_ in step with pos_.
    void Advance(size_t count) {
        for (size_t i = 0; i < count && pos_ < text_.size(); ++i) {
            if (text_[pos_++] == '\n') ++line_;
        }
    }
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    void SkipSpace() {
        while (pos_ < text_.size() && IsSpace(text_[pos_])) Advance(1);
    }
    static bool IsNameChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == ':' || c == '-' || c == '.';
    }
    // This moves pos_ without Advance; line_ stays correct because no name character is a newline.
    // "1a" is read whole and then refused for its leading digit.
    bool Name(std::string& name) {
        const size_t start = pos_;
        while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
        name = std::string(text_.substr(start, pos_ - start));
        if (name.empty() || (name[0] >= '0' && name[0] <= '9') || name[0] == '-' ||
            name[0] == '.') {
            return Error("a name was expected");
        }
        return true;
    }

    // This is called after "<!--". A body containing "--" is refused, so "<!-- a--b -->" fails.
    bool Comment() {
        const size_t end = text_.find("-->", pos_);
        if (end == std::string_view::npos) return Error("unterminated comment");
        if (text_.substr(pos_, end - pos_).find("--") != std::string_view::npos) {
            return Error("\"--\" inside a comment");
        }
        Advance(end + 3 - pos_);
        return true;
    }

    // Blanks and comments between the top-level parts.
    bool Misc() {
        // Each pass skips blanks and at most one comment, then stops at any other character
        // without consuming it. Any other "<!" or "<?", such as a DOCTYPE, is an error.
        for (;;) {
            SkipSpace();
            if (Skip("<!--")) {
                if (!Comment()) return false;
            } else if (Peek('<') &&
                       (text_.substr(pos_, 2) == "<!" || text_.substr(pos_, 2) == "<?")) {
                return Error("declarations and processing instructions are not accepted");
            } else {
                return true;
            }
        }
    }

    // One reference after its "&".
    bool Reference(std::string& out) {
        // The reference is capped at 10 characters before ";". That allows at most "#" plus 9
        // decimal digits (999999999) or "#x" plus 8 hex digits (0xFFFFFFFF), both within a 32-bit
        // unsigned long for stoul.
        const size_t end = text_.find(';', pos_);
        if (end == std::string_view::npos || end - pos_ > 10) return Error("bad reference");
        const std::string_view ref = text_.substr(pos_, end - pos_);
        static constexpr std::pair<std::string_view, char> kNamed[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        bool known = false;
        for (const auto& [name, c] : kNamed) {
            if (ref == name) {
                out += c;
                known = true;
            }
        }
        if (!known) {
            if (ref.size() < 2 || ref[0] != '#')
                return Error("unknown entity &" + std::string(ref) + ";");
            // Only a lower-case "x" marks hex; "#X41" falls to the decimal check and fails. For
            // "#x41", the digits are "41", code is 65, and "A" is appended as UTF-8.
            const bool hex = ref[1] == 'x';
            const std::string digits(ref.substr(hex ? 2 : 1));
            if (digits.empty() ||
                digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                    std::string::npos) {
                return Error("bad character reference");
            }
            const unsigned long code = std::stoul(digits, nullptr, hex ? 16 : 10);
            if (code == 0 || code > 0x10FFFF) return Error("bad character reference");
            out += idlewick::Utf8FromWide(std::wstring(1, static_cast<wchar_t>(code)));
        }
        Advance(end + 1 - pos_);
        return true;
    }

    // A blank must come before every attribute, checked by comparing pos_ before and after
    // SkipSpace; `<a x="1"y="2">` fails. The loop stops at ">" or "/" without consuming it.
    bool Attributes(XmlElement& element) {
        for (;;) {
            const size_t before = pos_;
            SkipSpace();
            if (Peek('>') || Peek('/')) return true;
            if (pos_ == before) return Error("blank expected between attributes");
            std::string name;
            if (!Name(name)) return false;
            SkipSpace();
            if (!Skip("=")) return Error("\"=\" expected after " + name);
            SkipSpace();
            if (!Peek('"') && !Peek('\'')) return Error("quoted value expected for " + name);
            // The opening quote chooses the closing one, so the other kind of quote may appear
            // inside the value.
            const char quote = text_[pos_];
            Advance(1);
            std::string value;
            while (!Peek(quote)) {
                if (pos_ >= text_.size()) return Error("unterminated value of " + name);
                const char c = text_[pos_];
                if (c == '<') return Error("\"<\" in the value of " + name);
                Advance(1);
                if (c == '&') {
                    if (!Reference(value)) return false;
                } else {
                    value += c;
                }
            }
            Advance(1);
            // A second attribute of the same name is refused, so Attribute's first match is the
            // only match in a parsed tree.
            if (element.Attribute(name)) return Error("attribute " + name + " given twice");
            element.attributes.emplace_back(std::move(name), std::move(value));
        }
    }

    // An element from its "<".
    bool Element(XmlElement& element) {
        // The line recorded is the line of the element's "<".
        element.line = line_;
        Advance(1);
        if (!Name(element.name) || !Attributes(element)) return false;
        // A "/" not followed by ">" falls through to the ">" check below and fails there.
        if (Skip("/>")) return true;
        if (!Skip(">")) return Error("\">\" expected in <" + element.name + ">");
        for (;;) {
            if (pos_ >= text_.size()) return Error("<" + element.name + "> is not closed");
            // The closing name must equal the opening one; blanks are allowed before its ">".
            if (Skip("</")) {
                std::string name;
                if (!Name(name)) return false;
                if (name != element.name) {
                    return Error("</" + name + "> closes <" + element.name + ">");
                }
                SkipSpace();
                if (!Skip(">")) return Error("\">\" expected in </" + name + ">");
                return true;
            }
            if (Skip("<!--")) {
                if (!Comment()) return false;
            } else if (text_.substr(pos_, 2) == "<!" || text_.substr(pos_, 2) == "<?") {
                return Error("CDATA and processing instructions are not accepted");
            } else if (Peek('<')) {
                XmlElement child;
                if (!Element(child)) return false;
                element.children.push_back(std::move(child));
            } else if (Peek('&')) {
                Advance(1);
                if (!Reference(element.text)) return false;
            } else if (text_.substr(pos_, 3) == "]]>") {
                return Error("\"]]>\" in character data");
            } else {
                // Text runs on both sides of children join into one string, and their blanks are
                // kept.
                element.text += text_[pos_];
                Advance(1);
            }
        }
    }

    // Only a view is held, so the text must outlive the Reader; ParseXml uses it within one call.
    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    std::string error_;
};

}  // namespace

std::optional<std::string> XmlElement::Attribute(std::string_view attributeName) const {
    for (const auto& [name, value] : attributes) {
        if (name == attributeName) return value;
    }
    return std::nullopt;
}

// The pointers address elements of children and stay valid only while that vector is not changed.
std::vector<const XmlElement*> XmlElement::Children(std::string_view childName) const {
    std::vector<const XmlElement*> found;
    for (const XmlElement& child : children) {
        if (child.name == childName) found.push_back(&child);
    }
    return found;
}

// This returns the first child of that name, or nullptr when there is none.
const XmlElement* XmlElement::Child(std::string_view childName) const {
    for (const XmlElement& child : children) {
        if (child.name == childName) return &child;
    }
    return nullptr;
}

XmlResult ParseXml(std::string_view document) { return Reader(document).Document(); }

std::optional<std::string> ReadTextFile(const std::string& path) {
    // Binary mode keeps CR LF and every other byte as stored. The result is nullopt only when the
    // file cannot be opened.
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace idlewick::test
