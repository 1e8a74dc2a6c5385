// A small, strict reader for the XML that the policy templates use: a declaration, comments,
// elements, attributes and character data with the predefined and numeric entity references.
// Whatever else XML allows (DOCTYPE, CDATA, processing instructions after the declaration) is
// refused, so a template can only pass the tests in a shape that this reader understands.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace idlewick::test {

struct XmlElement {
    std::string name;  // as written, with its prefix if it has one
    std::vector<std::pair<std::string, std::string>> attributes;  // in document order
    std::vector<XmlElement> children;
    std::string text;  // the character data directly inside, references resolved (UTF-8)
    int line = 0;

    // The attribute's value, or nothing when the element lacks it.
    std::optional<std::string> Attribute(std::string_view attributeName) const;
    // The child elements of the name, in order.
    std::vector<const XmlElement*> Children(std::string_view childName) const;
    // The first child of the name, or null.
    const XmlElement* Child(std::string_view childName) const;
};

struct XmlResult {
    std::optional<XmlElement> root;
    std::string error;  // "line N: what is wrong" when there is no root
};

XmlResult ParseXml(std::string_view document);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadTextFile(const std::string& path);

}  // namespace idlewick::test
