/*
 * Parses a plot document with libxml2 into a flat vector of Element records, then picks the
 * datagram circles out of that vector. ReadXml rejects input that is too large, malformed or
 * carries a DOCTYPE, then Collect walks the tree depth-first. Each element is appended before its
 * children, so every parent index points earlier in the vector. DatagramCircles returns pointers
 * into that vector, so the vector must outlive them and must not grow afterwards.
 */
#include "PlotXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <memory>

namespace tests {

namespace {

std::string Text(const xmlChar* text) {
    return text == nullptr ? "" : reinterpret_cast<const char*>(text);
}

std::string QualifiedName(const xmlNs* space, const xmlChar* name) {
    const bool prefixed = space != nullptr && space->prefix != nullptr;
    // An unprefixed namespace gives the bare name, e.g. "circle" rather than ":circle".
    return prefixed ? Text(space->prefix) + ":" + Text(name) : Text(name);
}

Element ElementOf(const xmlNode* node, std::size_t parent) {
    Element element;
    element.name = QualifiedName(node->ns, node->name);
    element.parent = parent;
    for (const xmlNs* space = node->nsDef; space != nullptr; space = space->next) {
        const std::string name =
            space->prefix == nullptr ? "xmlns" : "xmlns:" + Text(space->prefix);
        element.attributes[name] = Text(space->href);
    }
    for (const xmlAttr* attribute = node->properties; attribute != nullptr;
         attribute = attribute->next) {
        // The returned value is a fresh allocation the caller owns, hence the xmlFree below.
        xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(attribute));
        element.attributes[QualifiedName(attribute->ns, attribute->name)] = Text(value);
        xmlFree(value);
    }
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        // Only direct text and CDATA children count; text inside nested elements belongs to those
        // elements.
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            element.text += Text(child->content);
    }
    return element;
}

// `node` and the elements inside it, in document order.
void Collect(const xmlNode* node, std::size_t parent, std::vector<Element>* elements) {
    elements->push_back(ElementOf(node, parent));
    // The index is taken before recursing, so children record it: the root sits at 0 with npos,
    // and its first child sits at 1 with parent 0.
    const std::size_t index = elements->size() - 1;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) Collect(child, index, elements);
    }
}

struct FreeContext {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};
struct FreeDocument {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

}  // namespace

bool ReadXml(const std::string& document, std::vector<Element>* elements, std::string* error) {
    elements->clear();
    // xmlCtxtReadMemory takes an int length, so larger input cannot be passed.
    if (document.size() > INT_MAX) {
        *error = "too large";
        return false;
    }
    const std::unique_ptr<xmlParserCtxt, FreeContext> context(xmlNewParserCtxt());
    const std::unique_ptr<xmlDoc, FreeDocument> parsed(xmlCtxtReadMemory(
        context.get(), document.data(), static_cast<int>(document.size()), nullptr, nullptr,
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    // A returned document whose context says it is not well-formed is still refused.
    if (parsed == nullptr || !context->wellFormed) {
        const xmlError& failure = context->lastError;
        std::string reason = failure.message == nullptr ? "not XML" : failure.message;
        while (!reason.empty() && reason.back() == '\n') reason.pop_back();
        *error = reason + " at line " + std::to_string(failure.line) + ", column " +
                 std::to_string(failure.int2);
        return false;
    }
    // A non-null internal subset means the input declared a DOCTYPE.
    if (parsed->intSubset != nullptr) {
        *error = "a DOCTYPE";
        return false;
    }
    Collect(xmlDocGetRootElement(parsed.get()), std::string::npos, elements);
    return true;
}

std::vector<const Element*> DatagramCircles(const std::vector<Element>& elements) {
    std::vector<const Element*> points;
    for (const Element& element : elements) {
        if (element.name != "circle") continue;
        const auto found = element.attributes.find("class");
        if (found == element.attributes.end()) continue;
        // Padding matches whole class tokens: "x sent" matches, "unsent" does not.
        const std::string classes = " " + found->second + " ";
        if (classes.find(" sent ") != std::string::npos ||
            classes.find(" invalid ") != std::string::npos)
            points.push_back(&element);
    }
    return points;
}

}  // namespace tests
