/*
 * Builds a tree of TXMLNode from XML text with a small hand-written parser. TXMLReader::Parse and
 * ParseText break their input into lines and feed each line, followed by a CR LF, into one
 * TParser. TParser gathers the characters outside tags as pending text and the characters of each
 * tag until the tag is complete, then acts on how the tag begins. An opening tag adds an element
 * and makes it current until its matching closing tag moves back to the parent. Nodes own their
 * children through unique_ptr and their attributes by value; a malformed tag raises Exception with
 * the tag's text.
 */
#include "storage/qzXMLReader.h"

#include "storage/UConvert.h"
#include "storage/qzStringTokenizer.h"
#include "storage/qzXMLUtil.h"

#include <algorithm>

namespace {

// substr clamps to the text's length, so a text shorter than the prefix just compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The size check keeps the subtraction from wrapping around when the text is shorter than the
// suffix.
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Delphi-style Copy: characters from a 0-based start, a count below 0 giving nothing.
std::string_view Middle(std::string_view text, size_t start, std::ptrdiff_t count) {
    // A non-positive count or a start past the end gives an empty view, and substr clamps the
    // count to what remains. For "<!---->" (7 characters) Comment asks for count 0 and gets an
    // empty value.
    if (count <= 0 || start >= text.size())
        return {};
    return text.substr(start, static_cast<size_t>(count));
}

// Nine characters long, which is why CompleteTag starts the CDATA value at 9 and takes off 12,
// that is these nine plus "]]>".
constexpr std::string_view kCDATAStart = "<![CDATA[";

// The state machine of one Parse: outside a tag, inside a tag, inside a tag and inside CDATA.
class TParser {
public:
    // Document_ owns the whole tree, and Current_ is the node that new children go to. It starts
    // at the document node and moves down on each opening tag and back up on each closing tag.
    TParser() : Document_(std::make_unique<TXMLNode>()), Current_(Document_.get()) {
        Document_->NodeType = TXMLNodeType::Document;
    }

    // Feeds the characters in order. Runs of characters that cannot change the state are
    // appended at once; the result is the same as feeding them one by one.
    void Feed(std::string_view input) {
        // The state lives in the members, so a tag or CDATA block may span several calls. The CR
        // LF that the callers feed between lines then becomes part of Tag_ or Text_.
        size_t i = 0;
        while (i < input.size()) {
            if (!InTag_) {
                // Outside a tag, everything up to the next '<' is pending text, kept until the
                // next closing tag uses it.
                const size_t open = input.find('<', i);
                if (open == std::string_view::npos) {
                    Text_.append(input.substr(i));
                    return;
                }
                Text_.append(input.substr(i, open - i));
                InTag_ = true;
                // The '<' is kept in Tag_, so the prefixes that CompleteTag tests include it.
                Tag_.assign(1, '<');
                i = open + 1;
            } else if (!InCDATA_ && Tag_.size() < kCDATAStart.size()) {
                // The tag may still become exactly the CDATA opener: one character at a time.
                const char c = input[i++];
                // Until Tag_ reaches nine characters, each one is checked on its own. "<![CDATA["
                // switches to CDATA mode, and a short tag such as "<a>" completes at its third
                // character.
                Tag_ += c;
                if (Tag_ == kCDATAStart)
                    InCDATA_ = true;
                else if (c == '>')
                    CompleteTag();
            } else {
                // Only a '>' can end the tag: outside CDATA any '>', inside CDATA one that ends
                // "]]>".
                const size_t close = input.find('>', i);
                // No '>' in this input: the whole rest belongs to the tag, and the next Feed call
                // goes on with it.
                if (close == std::string_view::npos) {
                    Tag_.append(input.substr(i));
                    return;
                }
                Tag_.append(input.substr(i, close - i + 1));
                i = close + 1;
                // Tag_ holds the entire tag so far, so a "]]>" is still found when its brackets
                // arrived in an earlier call. A '>' without "]]" before it stays part of the
                // CDATA.
                if (InCDATA_ && EndsWith(Tag_, "]]>"))
                    InCDATA_ = false;
                if (!InCDATA_)
                    CompleteTag();
            }
        }
    }

    // Leaves the parser without a document. Elements still open at this point stay in the tree as
    // they are, and no error is raised.
    std::unique_ptr<TXMLNode> TakeDocument() { return std::move(Document_); }

private:
    void CompleteTag() {
        InTag_ = false;
        const std::string_view tag = Tag_;
        // The order of the tests matters: the CDATA opener is checked before "</" and before the
        // element cases. For "<![CDATA[ab]]>" (14 characters) Middle(tag, 9, 2) gives "ab". The
        // tag view points into Tag_, which is cleared only after the dispatch.
        if (StartsWith(tag, "<?xml"))
            Declaration(tag);
        else if (StartsWith(tag, "<!--"))
            Comment(tag);
        else if (StartsWith(tag, kCDATAStart))
            AddLeaf(TXMLNodeType::CDATA,
                    Middle(tag, 9, static_cast<std::ptrdiff_t>(tag.size()) - 12));
        else if (StartsWith(tag, "</"))
            EndTag(tag);
        else if (EndsWith(tag, "/>"))
            Current_->AddChild(MakeElement(tag));
        else
            Current_ = &Current_->AddChild(MakeElement(tag));
        Tag_.clear();
    }

    void Declaration(std::string_view tag) {
        // Splits on whitespace, '=', '<', '>' and '?', with double quotes grouping text and kept.
        // For example, <?xml version="1.0"?> gives the tokens xml, version and "1.0" with its
        // quotes, the odd count that MakeNode requires.
        const TStringTokenizer tokens(tag, " \r\n\t=<>?", "\"", false, true);
        if (!EndsWith(tag, "?>") || tokens.Token(0) != "xml")
            throw Exception("Malformed XML Descriptor: \"" + std::string(tag) + "\"");
        auto node = MakeNode(tokens, tag);
        node->NodeType = TXMLNodeType::XMLDescriptor;
        Current_->AddChild(std::move(node));
    }

    void Comment(std::string_view tag) {
        if (!EndsWith(tag, "-->"))
            throw Exception("Malformed XML Comment: \"" + std::string(tag) + "\"");
        // For "<!-- hi -->" (11 characters) Middle(tag, 4, 4) gives " hi ", which is stored
        // trimmed as "hi".
        AddLeaf(TXMLNodeType::Comment,
                Trim(Middle(tag, 4, static_cast<std::ptrdiff_t>(tag.size()) - 7)));
    }

    void AddLeaf(TXMLNodeType type, std::string_view value) {
        auto node = std::make_unique<TXMLNode>();
        node->NodeType = type;
        node->Value = value;
        Current_->AddChild(std::move(node));
    }

    void EndTag(std::string_view tag) {
        // The name is everything between "</" and the final '>', taken as it is: "</note>" gives
        // "note".
        const std::string_view name = tag.substr(2, tag.size() - 3);
        // A closing tag at document level, or one that does not name the current element, stops
        // the parse.
        if (Current_ == Document_.get() || name != Current_->Name)
            throw Exception("Mismatched closing tag: " + std::string(tag));
        // Text_ gathers everything outside tags since the previous closing tag. Only text that is
        // still non-empty after trimming replaces the element's Value.
        const std::string_view text = Trim(Text_);
        if (!text.empty())
            Current_->Value = text;
        Current_ = Current_->Parent;
        Text_.clear();
    }

    std::unique_ptr<TXMLNode> MakeElement(std::string_view tag) {
        // '/' is a delimiter here, so <note id="1"/> gives note, id and "1" with its quotes.
        // Inside quotes, '/', '=' and spaces stay part of the value.
        const TStringTokenizer tokens(tag, " \r\n\t=<>/", "\"", false, true);
        return MakeNode(tokens, tag);
    }

    // Checks every token first, then builds the element and its attributes.
    static std::unique_ptr<TXMLNode> MakeNode(const TStringTokenizer& tokens,
                                              std::string_view tag) {
        const int count = tokens.Count();
        const auto fail = [tag](std::string_view start, std::string_view token,
                                std::string_view end) {
            throw Exception(std::string(start) + std::string(token) + std::string(end) +
                            std::string(tag));
        };
        // A name followed by name/value pairs always gives an odd count. For example, "<a b>"
        // gives 2 tokens and is rejected before any node is built.
        if (count % 2 == 0)
            fail("Invalid number of tokens in XML string: ", "", "");
        if (!IsValidNodeName(tokens.Token(0)))
            fail("Invalid node name (", tokens.Token(0), ") in XML string: ");
        for (int i = 1; i < count; i += 2) {
            if (!IsValidAttributeName(tokens.Token(i)))
                fail("Invalid Attribute Name (", tokens.Token(i), ") in XML string: ");
            // Only double quotes group in the tokenizer, and they are kept, so a value written in
            // single quotes fails here.
            if (!IsQuoted(tokens.Token(i + 1)))
                fail("Attribute Value (", tokens.Token(i + 1), ") is not quoted in XML string: ");
        }
        auto node = std::make_unique<TXMLNode>();
        node->NodeType = TXMLNodeType::Element;
        node->Name = tokens.Token(0);
        // With 5 tokens, count / 2 reserves room for 2 attributes.
        node->ReserveAttributes(count / 2);
        for (int i = 1; i < count; i += 2) {
            const std::string_view quoted = tokens.Token(i + 1);
            // The quotes are stripped, but no entities are decoded here.
            node->AddAttribute(std::string(tokens.Token(i)),
                               std::string(quoted.substr(1, quoted.size() - 2)));
        }
        return node;
    }

    std::unique_ptr<TXMLNode> Document_;
    TXMLNode* Current_;
    bool InTag_ = false;
    bool InCDATA_ = false;
    std::string Tag_;
    std::string Text_;
};

} // namespace

// Undefined, and any value not listed, give "Undefined".
const char* NodeTypeName(TXMLNodeType type) {
    switch (type) {
    case TXMLNodeType::Document:
        return "Document";
    case TXMLNodeType::XMLDescriptor:
        return "XML Descriptor";
    case TXMLNodeType::Element:
        return "Element";
    case TXMLNodeType::Attribute:
        return "Attribute";
    case TXMLNodeType::Comment:
        return "Comment";
    case TXMLNodeType::CDATA:
        return "CDATA";
    case TXMLNodeType::Undefined:
        break;
    }
    return "Undefined";
}

// Each node popped from pending first hands its children over to pending and then is destroyed
// with no children left. This way no destructor call goes deeper than one level.
TXMLNode::~TXMLNode() {
    if (!Children_)
        return;
    // Iteratively, so that a deeply nested document cannot exhaust the stack.
    std::vector<std::unique_ptr<TXMLNode>> pending = std::move(*Children_);
    while (!pending.empty()) {
        std::unique_ptr<TXMLNode> node = std::move(pending.back());
        pending.pop_back();
        if (node->Children_) {
            for (auto& child : *node->Children_)
                pending.push_back(std::move(child));
            // Reset before node goes out of scope, so its own destructor returns at once.
            node->Children_.reset();
        }
    }
}

// Null when no attribute was ever added. at() throws std::out_of_range for an index past the end,
// and a negative index cast to size_t is past the end.
const TXMLNode* TXMLNode::AttributeAt(int index) const {
    if (!Attributes_)
        return nullptr;
    return &Attributes_->at(static_cast<size_t>(index));
}

// Null when the node has no children. Otherwise at() throws for an index outside the list.
const TXMLNode* TXMLNode::ChildAt(int index) const {
    if (!Children_)
        return nullptr;
    return Children_->at(static_cast<size_t>(index)).get();
}

// Returns the first child, in insertion order, whose Name equals name exactly, letter case
// included.
const TXMLNode* TXMLNode::FindChild(std::string_view name) const {
    for (int i = 0; i < ChildCount(); ++i) {
        if ((*Children_)[static_cast<size_t>(i)]->Name == name)
            return (*Children_)[static_cast<size_t>(i)].get();
    }
    return nullptr;
}

// The vector is created on first use, so a node with no attributes holds only a null pointer.
std::vector<TXMLNode>& TXMLNode::AttributeList() {
    if (!Attributes_)
        Attributes_ = std::make_unique<std::vector<TXMLNode>>();
    return *Attributes_;
}

// A count of zero or below allocates nothing.
void TXMLNode::ReserveAttributes(int count) {
    if (count > 0)
        AttributeList().reserve(static_cast<size_t>(count));
}

TXMLNode& TXMLNode::AddAttribute(TXMLNode&& attribute) {
    return AttributeList().emplace_back(std::move(attribute));
}

TXMLNode& TXMLNode::AddAttribute(std::string name, std::string value) {
    // The attribute is constructed from this, its owning node, and then filled in.
    TXMLNode& attribute = AttributeList().emplace_back(this);
    attribute.NodeType = TXMLNodeType::Attribute;
    attribute.Name = std::move(name);
    attribute.Value = std::move(value);
    return attribute;
}

// Sets Parent, which EndTag follows back up. The returned reference stays valid when the vector
// reallocates, because the node itself lives on the heap.
TXMLNode& TXMLNode::AddChild(std::unique_ptr<TXMLNode> child) {
    if (!Children_)
        Children_ = std::make_unique<std::vector<std::unique_ptr<TXMLNode>>>();
    child->Parent = this;
    return *Children_->emplace_back(std::move(child));
}

// Each entry of Lines is fed followed by CR LF, so the line breaks inside text and tags are always
// CR LF.
std::unique_ptr<TXMLNode> TXMLReader::Parse() const {
    TParser parser;
    for (const auto& line : Lines) {
        parser.Feed(line);
        parser.Feed("\r\n");
    }
    return parser.TakeDocument();
}

// Lines end at CR LF, at a lone CR or at a lone LF, and each line is fed followed by CR LF. For
// example, "a\rb\nc" feeds "a", "b" and "c". After a final line break the loop stops, so "a\r\n"
// feeds one line only.
std::unique_ptr<TXMLNode> TXMLReader::ParseText(std::string_view text) {
    TParser parser;
    // The next CR and LF at or after `start`; each is searched again only once passed, so a
    // text of lone CRs is no slower than one of CR LFs.
    const auto next = [&](char c, size_t from) {
        const size_t found = text.find(c, from);
        return found == std::string_view::npos ? text.size() : found;
    };
    size_t start = 0;
    size_t cr = next('\r', 0);
    size_t lf = next('\n', 0);
    while (start < text.size()) {
        // A cached position is searched again only once start has moved past it.
        if (cr < start)
            cr = next('\r', start);
        if (lf < start)
            lf = next('\n', start);
        const size_t end = std::min(cr, lf);
        parser.Feed(text.substr(start, end - start));
        parser.Feed("\r\n");
        // With "x\r\ny": cr is 1 and lf is 2, so end is 1, and because the LF directly follows the
        // CR, start jumps to 3.
        start = end + (end == cr && lf == cr + 1 ? 2 : 1);
    }
    return parser.TakeDocument();
}
