/*
 * Converts between property list XML and Value trees, by recursion in both directions. parse loads
 * the text with pugixml, picks the root element and lets readNode build the tree; strings are
 * copied out, so the result does not depend on the document, which ends with the call. write puts
 * the output of writeNode between a fixed header and the closing tag. A round trip does not keep
 * every type: integer keys come back as strings, and Null as an empty string.
 */
#include "engine/base/PropertyList.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

#include "engine/base/Log.h"

namespace e2d {

namespace {
// Hostile files nest arrays and dicts deeply; stop well before the stack would.
constexpr int kMaxDepth = 256;

Value readNode(const pugi::xml_node& node, int depth) {
    // The root has depth 0, so elements down to depth 256 are read; a deeper one becomes Null and
    // its children are not visited.
    if (depth > kMaxDepth) return {};
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) {
        ValueMap map;
        std::string key;
        bool haveKey = false;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (std::strcmp(child.name(), "key") == 0) {
                key = child.child_value();
                haveKey = true;
            } else if (haveKey) {
                // A value counts only when a key is waiting for it: one without a key is skipped,
                // and of two keys in a row the second is used. When the same key comes again with
                // a value, the later value replaces the earlier one.
                map[key] = readNode(child, depth + 1);
                haveKey = false;
            }
        }
        return Value(std::move(map));
    }
    if (std::strcmp(name, "array") == 0) {
        ValueVector vec;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element) vec.push_back(readNode(child, depth + 1));
        }
        return Value(std::move(vec));
    }
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0)
        return Value(std::string(node.child_value()));
    if (std::strcmp(name, "data") == 0) {
        std::string s = node.child_value();
        // Base64 text is commonly wrapped and indented inside the element, so the whitespace is
        // taken out. The result is still the encoded text, not the decoded bytes.
        s.erase(std::remove_if(s.begin(), s.end(),
                               [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }),
                s.end());
        return Value(std::move(s));
    }
    if (std::strcmp(name, "integer") == 0) {
        std::string s = node.child_value();
        int64_t v = Value(s).asInt64();
        // The value picks the type: 2147483647 stays a 32-bit integer, 2147483648 becomes a 64-bit
        // one.
        if (v >= INT32_MIN && v <= INT32_MAX) return Value(static_cast<int>(v));
        return Value(v);
    }
    if (std::strcmp(name, "real") == 0) return Value(Value(std::string(node.child_value())).asDouble());
    if (std::strcmp(name, "true") == 0) return Value(true);
    if (std::strcmp(name, "false") == 0) return Value(false);
    return {};
}

// Quotes can stay as they are because the text is placed between tags, never inside an attribute.
void escape(std::ostringstream& out, const std::string& s) {
    for (char c : s) {
        switch (c) {
            case '&':
                out << "&amp;";
                break;
            case '<':
                out << "&lt;";
                break;
            case '>':
                out << "&gt;";
                break;
            default:
                out << c;
        }
    }
}

void writeNode(std::ostringstream& out, const Value& v, int indent) {
    std::string pad(static_cast<size_t>(indent), '\t');
    switch (v.getType()) {
        case Value::Type::MAP: {
            out << pad << "<dict>\n";
            std::vector<const std::string*> keys;
            for (const auto& kv : v.asValueMap())
                keys.push_back(&kv.first);
            // Sorting makes the output independent of the map's own order, so equal maps give the
            // same text. Sorting pointers avoids copying the keys.
            std::sort(keys.begin(), keys.end(), [](auto* a, auto* b) { return *a < *b; });
            for (const std::string* k : keys) {
                out << pad << "\t<key>";
                escape(out, *k);
                out << "</key>\n";
                writeNode(out, v.asValueMap().at(*k), indent + 1);
            }
            out << pad << "</dict>\n";
            break;
        }
        case Value::Type::INT_KEY_MAP: {
            out << pad << "<dict>\n";
            for (const auto& [k, item] : v.asIntKeyMap()) {
                out << pad << "\t<key>" << k << "</key>\n";
                writeNode(out, item, indent + 1);
            }
            out << pad << "</dict>\n";
            break;
        }
        case Value::Type::VECTOR:
            out << pad << "<array>\n";
            for (const auto& item : v.asValueVector())
                writeNode(out, item, indent + 1);
            out << pad << "</array>\n";
            break;
        case Value::Type::BOOLEAN:
            out << pad << (v.asBool() ? "<true/>" : "<false/>") << "\n";
            break;
        case Value::Type::INTEGER:
        // Both widths share one element; readNode chooses the width again from the value.
        case Value::Type::INT64:
            out << pad << "<integer>" << v.asInt64() << "</integer>\n";
            break;
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE:
            out << pad << "<real>" << v.asString() << "</real>\n";
            break;
        case Value::Type::STRING:
            out << pad << "<string>";
            escape(out, v.asString());
            out << "</string>\n";
            break;
        case Value::Type::NONE:
            out << pad << "<string></string>\n";
            break;
    }
}
}  // namespace

Value PropertyList::parse(std::string_view xml, const std::string& nameForLog) {
    pugi::xml_document doc;
    pugi::xml_parse_result result =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        logError("property list %s does not parse: %s at %ld", nameForLog.c_str(), result.description(),
                 static_cast<long>(result.offset));
        return {};
    }
    pugi::xml_node root = doc.child("plist");
    // A document without the outer plist element is accepted too: its first element is then taken
    // as the root object.
    if (!root) root = doc;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) return readNode(child, 0);
    }
    logError("property list %s has no root object", nameForLog.c_str());
    return {};
}

ValueMap PropertyList::parseDictionary(std::string_view xml, const std::string& nameForLog) {
    Value v = parse(xml, nameForLog);
    if (v.getType() != Value::Type::MAP) {
        // A Null root gets no line here, since parse has already logged a document that fails to
        // load or has no element.
        if (!v.isNull()) logError("property list %s is not a dictionary", nameForLog.c_str());
        return {};
    }
    return std::move(v.asValueMap());
}

std::string PropertyList::write(const Value& root) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n";
    writeNode(out, root, 0);
    out << "</plist>\n";
    return out.str();
}

}  // namespace e2d
