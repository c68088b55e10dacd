// Randomised inputs for the XML reader, the tokenizer and entity decoding. Every generator uses a
// fixed seed and a fixed number of iterations, so a failure repeats exactly.

#include "storage/UConvert.h"
#include "storage/UFileUtil.h"
#include "storage/qzStringTokenizer.h"
#include "storage/qzXMLReader.h"
#include "storage/qzXMLUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;
using TLines = std::vector<std::string>;

constexpr size_t kTenMB = 10 * 1024 * 1024;

// Printable form of a fuzz input for failure messages.
std::string Escaped(std::string_view text) {
    // Each byte outside printable ASCII, and the backslash itself, becomes \xHH with two lowercase
    // hex digits. A NUL prints as \x00 and a literal backslash as \x5c, so an escape in the output
    // can always be told apart from input text.
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '\\') {
            out += c;
        } else {
            out += "\\x";
            // The high nibble comes first, then the low one: byte 0xff gives "\xff" and byte 9
            // gives "\x09".
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

// Brackets around each line keep the cut positions visible, including empty lines, which show as
// "[]".
std::string EscapedLines(const TLines& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += "[" + Escaped(line) + "]";
    return out;
}

// Lines are joined with CRLF between them and no trailing break. One line comes back unchanged and
// an empty list gives an empty string.
std::string Join(const TLines& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        out += lines[i];
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Reader

bool StartsWith(std::string_view text, std::string_view prefix) {
    // substr clamps to the text's length, so a prefix longer than the text simply compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    // The size check comes first because substr with a start past the end would throw
    // std::out_of_range.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool IsTrimmed(std::string_view text) {
    // A text is trimmed when neither end byte is a space or control byte (0x20 or below). The
    // unsigned cast keeps bytes 0x80-0xff counted as non-blank, and an empty text counts as
    // trimmed.
    return text.empty() || (static_cast<unsigned char>(text.front()) > ' ' &&
                            static_cast<unsigned char>(text.back()) > ' ');
}

// What every reader message looks like: its fixed start, then a tag that ends with ">". The
// message text stops at a NUL byte, so then only its start can be checked.
std::string MessageViolation(const std::string& message, bool inputHasNul) {
    // Each known message kind pairs the start a message must have with the ending it must then
    // have.
    const struct {
        std::string_view Prefix;
        std::string_view Suffix;
    } kinds[] = {
        {"Malformed XML Descriptor: \"<?xml", ">\""},
        {"Malformed XML Comment: \"<!--", ">\""},
        {"Mismatched closing tag: </", ">"},
        {"Invalid number of tokens in XML string: <", ">"},
        {"Invalid node name (", ">"},
        {"Invalid Attribute Name (", ">"},
        {"Attribute Value (", ">"},
    };
    // The first matching prefix decides. A message with the right start but the wrong ending is
    // reported, unless the input held a NUL, when only the start is checked. An empty result means
    // the message is allowed.
    for (const auto& kind : kinds) {
        if (StartsWith(message, kind.Prefix))
            return inputHasNul || EndsWith(message, kind.Suffix)
                       ? ""
                       : "message ends badly: " + Escaped(message);
    }
    // A message that matches no prefix is a violation, so any new reader message has to be added
    // to the table above.
    return "unknown message: " + Escaped(message);
}

// Checks what any successfully read tree guarantees, without recursion. Empty when all holds.
std::string TreeViolation(const TXMLNode& document) {
    // The root must be a bare Document node: no name, value, parent or attributes.
    if (document.NodeType != TXMLNodeType::Document || !document.Name.empty() ||
        !document.Value.empty() || document.Parent != nullptr || document.AttributeCount() != 0)
        return "bad document node";
    // An explicit stack keeps the check independent of the call stack's depth. Visiting order does
    // not matter, since the first violation found is returned.
    std::vector<const TXMLNode*> pending{&document};
    while (!pending.empty()) {
        const TXMLNode* node = pending.back();
        pending.pop_back();
        for (int i = 0; i < node->ChildCount(); ++i) {
            const TXMLNode* child = node->ChildAt(i);
            // Every child must point back to the node that lists it.
            if (child == nullptr || child->Parent != node)
                return "child without its parent";
            const std::string where = " at " + Escaped(child->Name);
            switch (child->NodeType) {
            case TXMLNodeType::Element:
                if (!IsValidNodeName(child->Name))
                    return "bad element name" + where;
                // Element text must already be stripped of surrounding blanks and must hold no
                // '<', so no markup is left in a value.
                if (!IsTrimmed(child->Value) || child->Value.find('<') != std::string::npos)
                    return "bad element text" + where;
                break;
            case TXMLNodeType::XMLDescriptor:
                // A descriptor carries the name "xml", no value and no children; its attributes
                // are checked by the loop below.
                if (child->Name != "xml" || !child->Value.empty() || child->ChildCount() != 0)
                    return "bad descriptor";
                break;
            case TXMLNodeType::Comment:
                // A comment keeps only its trimmed inner text, which must not contain '>', and it
                // has no children or attributes.
                if (!child->Name.empty() || !IsTrimmed(child->Value) ||
                    child->Value.find('>') != std::string::npos || child->ChildCount() != 0 ||
                    child->AttributeCount() != 0)
                    return "bad comment: " + Escaped(child->Value);
                break;
            case TXMLNodeType::CDATA:
                // CDATA may hold anything, blanks at the ends included, except its own terminator
                // "]]>".
                if (!child->Name.empty() || child->Value.find("]]>") != std::string::npos ||
                    child->ChildCount() != 0 || child->AttributeCount() != 0)
                    return "bad CDATA: " + Escaped(child->Value);
                break;
            // Only these four kinds may appear as children; an Attribute or Document node in a
            // child list is an error.
            default:
                return "unexpected child kind " + std::string(NodeTypeName(child->NodeType));
            }
            // Attributes are checked for every kind of child, even though comments and CDATA
            // already had to have none.
            for (int j = 0; j < child->AttributeCount(); ++j) {
                const TXMLNode* attribute = child->AttributeAt(j);
                if (attribute->NodeType != TXMLNodeType::Attribute || attribute->Parent != child ||
                    !IsValidAttributeName(attribute->Name) ||
                    attribute->Value.find('>') != std::string::npos ||
                    attribute->ChildCount() != 0 || attribute->AttributeCount() != 0)
                    return "bad attribute " + Escaped(attribute->Name) + where;
            }
            // The child is queued only after it passed, so its own children are checked later.
            pending.push_back(child);
        }
    }
    return "";
}

// A text that tells two trees apart (kind, name, value, attributes and children, preorder).
std::string Shape(const TXMLNode& document) {
    // Each name and value is written with its length in front, so name "ab" with value "" ("2:ab
    // 0:") cannot be confused with name "a" with value "b" ("1:a 1:b").
    std::string out;
    const auto add = [&out](const TXMLNode& node) {
        out += std::to_string(static_cast<int>(node.NodeType)) + ' ' +
               std::to_string(node.Name.size()) + ':' + node.Name + ' ' +
               std::to_string(node.Value.size()) + ':' + node.Value + ' ';
    };
    std::vector<const TXMLNode*> pending{&document};
    while (!pending.empty()) {
        const TXMLNode* node = pending.back();
        pending.pop_back();
        add(*node);
        // The attribute count goes before the attributes and the child count after them, so the
        // text encodes the tree's structure, not just its content.
        out += std::to_string(node->AttributeCount()) + ' ';
        for (int i = 0; i < node->AttributeCount(); ++i)
            add(*node->AttributeAt(i));
        out += std::to_string(node->ChildCount()) + ';';
        // Children are pushed in reverse so that the first one is popped first, which gives a
        // preorder walk.
        for (int i = node->ChildCount() - 1; i >= 0; --i)
            pending.push_back(node->ChildAt(i));
    }
    return out;
}

struct TOutcome {
    // True only when the reader returned a document; an exception leaves it false.
    bool Parsed = false;
    std::string Text;      // the tree's shape, or the error message
    std::string Violation; // empty when the outcome is allowed
};

// The outcome of a parse of the lines, or of the text when `text` is given.
TOutcome ParseOutcome(const TLines& lines, const std::string* text = nullptr) {
    TOutcome outcome;
    std::unique_ptr<TXMLNode> document;
    try {
        // When text is given, ParseText reads it and lines takes no part in the parse, though the
        // NUL scan below still looks only at lines.
        document = text != nullptr ? TXMLReader::ParseText(*text) : TXMLReader(lines).Parse();
    } catch (const Exception& error) {
        outcome.Text = error.what();
        // Messages end at a NUL byte, so with a NUL in the input only their start can be compared.
        bool hasNul = false;
        for (const std::string& line : lines)
            hasNul = hasNul || line.find('\0') != std::string::npos;
        outcome.Violation = MessageViolation(outcome.Text, hasNul);
        return outcome;
    } catch (const std::exception& error) {
        outcome.Violation = "foreign exception: "s + error.what();
        return outcome;
    }
    // A null result without an exception is also a violation.
    if (document == nullptr) {
        outcome.Violation = "no document";
        return outcome;
    }
    outcome.Parsed = true;
    outcome.Violation = TreeViolation(*document);
    outcome.Text = Shape(*document);
    return outcome;
}

// Parses the lines, and the same text as one line; the reader inserts the line breaks itself,
// so where the lines are cut must not matter.
void CheckParse(const TLines& lines) {
    const TOutcome outcome = ParseOutcome(lines);
    ASSERT_EQ(outcome.Violation, "") << EscapedLines(lines);
    // The same text joined into one line with CRLF must give the same success and the same shape
    // or message as the cut lines.
    const TOutcome joined = ParseOutcome({Join(lines)});
    ASSERT_EQ(joined.Violation, "") << EscapedLines(lines);
    ASSERT_EQ(joined.Parsed, outcome.Parsed) << EscapedLines(lines);
    ASSERT_EQ(joined.Text, outcome.Text) << EscapedLines(lines);

    // Reading a whole text is reading its lines.
    const std::string text = Join(lines);
    // SplitLines cuts at the line breaks. Here only agreement with ParseText on the whole string
    // is asserted, not the violations of either run.
    const TOutcome whole = ParseOutcome(SplitLines(text), nullptr);
    const TOutcome direct = ParseOutcome({}, &text);
    ASSERT_EQ(direct.Parsed, whole.Parsed) << Escaped(text);
    ASSERT_EQ(direct.Text, whole.Text) << Escaped(text);
}

// Cuts a text into lines at random places (not only at line breaks).
TLines CutIntoLines(const std::string& text, std::mt19937& rng) {
    // Piece lengths range from 0 to 60, so empty lines can appear anywhere, and substr clamps the
    // last piece. For example, 100 bytes with lengths 0, 60 and 45 give "", the first 60 bytes and
    // the last 40 bytes. Empty text gives no lines at all.
    TLines lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t length = std::uniform_int_distribution<size_t>(0, 60)(rng);
        lines.push_back(text.substr(start, length));
        start += length;
    }
    return lines;
}

// The sample holds a descriptor, a blank line, two note tags with 14 attributes each (index 3 and
// 5), a comment, an element mixing text with CDATA that contains '>', and an entity in an
// attribute value.
const TLines kIndex = {
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\" ?>",
    "",
    "<vorn>",
    "    <note id=\"7\" left=\"350\" top=\"212\" width=\"128\" height=\"128\" minimized=\"0\" "
    "systemnote=\"0\" chat=\"0\" readonly=\"-1\" ontop=\"0\" color=\"9300421\" fontsize=\"8\" "
    "fontcolor=\"0\" fontname=\"MS Sans Serif\" />",
    "    <!-- a comment -->",
    "    <note id=\"12\" left=\"-20\" top=\"5\" width=\"200\" height=\"150\" minimized=\"-1\" "
    "systemnote=\"0\" chat=\"-1\" readonly=\"0\" ontop=\"0\" color=\"65535\" fontsize=\"10\" "
    "fontcolor=\"255\" fontname=\"Arial &amp; Co\" />",
    "    <extra a=\"1\">text<![CDATA[x > y]]>more</extra>",
    "</vorn>",
};

TEST(StorageFuzz, ReaderSurvivesRandomInputs) {
    // A fixed seed makes every failing input reproducible.
    std::mt19937 rng(20060307);
    // Markup fragments drive the reader into deeper states than random bytes alone would. "\0"s
    // keeps the NUL as a one-byte string rather than an empty literal.
    const std::vector<std::string> pieces = {
        "<", ">",   "</",   "/>",   "<?xml", "?>",    "<!--",  "-->",  "<![CDATA[", "]]>", "a",
        "b", "a-b", "note", " ",    "=",     "\"",    "\"v\"", "'",    "x",         "-",   "!",
        "[", "]",   "?",    "\r\n", "\t",    "&amp;", "\0"s,   "\xff", "b-c",       "xml"};
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<size_t> piece(0, pieces.size() - 1);
    // Each iteration checks two inputs, random bytes and then a random sequence of pieces, both
    // cut into lines at random.
    for (int iteration = 0; iteration < 1500; ++iteration) {
        std::string text;
        const int length = std::uniform_int_distribution<int>(0, 120)(rng);
        for (int i = 0; i < length; ++i)
            text += static_cast<char>(byte(rng));
        CheckParse(CutIntoLines(text, rng));
        // A failed ASSERT inside CheckParse only returns from the helper; HasFatalFailure stops
        // the test at the first failure instead of running on.
        if (HasFatalFailure())
            return;

        text.clear();
        const int count = std::uniform_int_distribution<int>(0, 40)(rng);
        for (int i = 0; i < count; ++i)
            text += pieces[piece(rng)];
        CheckParse(CutIntoLines(text, rng));
        if (HasFatalFailure())
            return;
    }
}

TEST(StorageFuzz, ReaderSurvivesMutatedNotesIndex) {
    const std::string index = Join(kIndex);
    // The unmutated sample must parse, so that the failures below come from the mutations alone.
    ASSERT_TRUE(ParseOutcome(kIndex).Parsed);
    // Inserting markup characters makes structural errors more likely than random bytes would.
    const std::string inserted = "<>\"/![]-?=";
    std::mt19937 rng(1234567);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int iteration = 0; iteration < 3000; ++iteration) {
        std::string text = index;
        const int mutations = std::uniform_int_distribution<int>(1, 4)(rng);
        // Each mutation overwrites, inserts, deletes or truncates at a random position. The loop
        // stops on empty text, because size() - 1 would wrap around and the position range would
        // become invalid.
        for (int m = 0; m < mutations && !text.empty(); ++m) {
            const size_t at = std::uniform_int_distribution<size_t>(0, text.size() - 1)(rng);
            switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
            case 0:
                text[at] = static_cast<char>(byte(rng));
                break;
            case 1:
                text.insert(
                    at, 1,
                    inserted[std::uniform_int_distribution<size_t>(0, inserted.size() - 1)(rng)]);
                break;
            case 2:
                text.erase(at, 1);
                break;
            default:
                // Truncating at a random position can leave the text empty.
                text.resize(at);
                break;
            }
        }
        // Alternate between the file's own lines and random cuts.
        TLines lines;
        // Even iterations cut at CRLF, keeping the file's own lines. The piece after the last
        // break is always pushed, so text that ends in CRLF gets a final empty line.
        if (iteration % 2 == 0) {
            size_t start = 0;
            for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
                lines.push_back(text.substr(start, end - start));
            lines.push_back(text.substr(start));
        } else {
            lines = CutIntoLines(text, rng);
        }
        CheckParse(lines);
        if (HasFatalFailure())
            return;
    }
}

TEST(StorageFuzz, NotesIndexWithoutLineBreaks) {
    const TOutcome lines = ParseOutcome(kIndex);
    const TOutcome single = ParseOutcome({Join(kIndex)});
    // The lines are glued with no break at all, so for example "?>" is directly followed by
    // "<vorn>".
    const TOutcome glued = ParseOutcome({[] {
        std::string text;
        for (const std::string& line : kIndex)
            text += line;
        return text;
    }()});
    ASSERT_TRUE(lines.Parsed) << lines.Violation;
    EXPECT_EQ(single.Text, lines.Text);
    ASSERT_TRUE(glued.Parsed) << glued.Text;
    EXPECT_EQ(glued.Violation, "");
    EXPECT_EQ(glued.Text, lines.Text) << "only blank text depends on the line breaks";
}

TEST(StorageFuzz, TenMegabyteSingleLine) {
    // kIndex[3] is the first note; its 14th attribute, at index 13, is fontname.
    const std::string note = kIndex[3];
    std::string line = "<vorn>";
    int notes = 0;
    // Notes are appended until the line reaches at least 10 MB, and notes counts them for the
    // child count checked below.
    while (line.size() < kTenMB) {
        line += note;
        ++notes;
    }
    // The blanks around "some text" are expected to be stripped from the root's value.
    line += "  some text  </vorn>";
    const auto document = TXMLReader({line}).Parse();
    ASSERT_EQ(document->ChildCount(), 1);
    const TXMLNode& root = *document->ChildAt(0);
    EXPECT_EQ(root.Value, "some text");
    ASSERT_EQ(root.ChildCount(), notes);
    EXPECT_EQ(root.ChildAt(notes - 1)->AttributeCount(), 14);
    EXPECT_EQ(root.ChildAt(notes - 1)->AttributeAt(13)->Value, "MS Sans Serif");

    // A 10 MB text value is wrapped in single spaces, which must be stripped while the text itself
    // comes back whole.
    const std::string text(kTenMB, 'x');
    const auto big = TXMLReader({"<a> " + text + " </a>"}).Parse();
    ASSERT_EQ(big->ChildCount(), 1);
    EXPECT_EQ(big->ChildAt(0)->Value, text);
}

// "<a>" repeated to at least the given size, never closed.
std::string NestedStartTags(size_t bytes) {
    std::string line;
    // The extra 8 bytes cover the overshoot of at most 2 bytes past the target, plus the "</b>"
    // appended in the test.
    line.reserve(bytes + 8);
    // The length is rounded up to a multiple of 3; 3,000,000 bytes give exactly 1,000,000 tags.
    while (line.size() < bytes)
        line += "<a>";
    return line;
}

// The depth of the chain below the document, or -1 unless every node holds exactly one element a.
int ChainLength(const TXMLNode& document) {
    int length = 0;
    // The walk follows first children down the chain and stops at the first node without children.
    for (const TXMLNode* node = &document; node->ChildCount() > 0; node = node->ChildAt(0)) {
        // Any branching, any other name or a wrong parent link makes the result -1.
        if (node->ChildCount() != 1 || node->ChildAt(0)->Name != "a" ||
            node->ChildAt(0)->Parent != node)
            return -1;
        ++length;
    }
    return length;
}

TEST(StorageFuzz, DeepNestingDoesNotOverflowTheStack) {
    {
        // A million levels: far deeper than a recursive teardown could go.
        const std::string line = NestedStartTags(3 * 1000 * 1000);
        const auto document = TXMLReader({line}).Parse();
        // Unclosed start tags are expected to parse into one chain with a depth equal to the
        // number of tags.
        EXPECT_EQ(ChainLength(*document), static_cast<int>(line.size() / 3));
    } // the whole chain is destroyed here

    // An error at the bottom discards a chain far deeper than any stack while unwinding.
    const std::string line = NestedStartTags(kTenMB / 10) + "</b>";
    try {
        TXMLReader({line}).Parse();
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        // The message names the offending closing tag exactly.
        EXPECT_STREQ(error.what(), "Mismatched closing tag: </b>");
    }
}

// ---------------------------------------------------------------------------------------------
// Tokenizer

struct TSplitFacts {
    std::string Kept;     // the source without the quote characters that are dropped
    std::string Stripped; // Kept without the delimiters that stand outside quotes
    // The number of delimiter characters outside quotes; each must come back as its own token when
    // delimiters are returned.
    int OutsideDelimiters = 0;
};

// The source read with the quote rules only: which characters survive, and which delimiters
// stand outside quotes.
TSplitFacts FactsOf(std::string_view source, std::string_view delimiters, std::string_view quotes) {
    // The first quote character opens a quoted stretch and only the same character closes it.
    // Other quote characters inside are dropped from both outputs, and a character that is both
    // quote and delimiter acts as a quote. For example, with quotes "\"'", a"b'c"d gives Kept
    // a"bc"d.
    TSplitFacts facts;
    char open = 0;
    bool isOpen = false;
    for (const char c : source) {
        if (quotes.find(c) != std::string_view::npos) {
            if (!isOpen) {
                isOpen = true;
                open = c;
            } else if (c == open) {
                isOpen = false;
            } else {
                continue;
            }
        } else if (!isOpen && delimiters.find(c) != std::string_view::npos) {
            facts.Kept += c;
            ++facts.OutsideDelimiters;
            continue;
        }
        facts.Kept += c;
        facts.Stripped += c;
    }
    return facts;
}

std::string Concatenated(const std::vector<std::string>& tokens) {
    std::string out;
    for (const std::string& token : tokens)
        out += token;
    return out;
}

// Unlike FactsOf, this removes every quote character, including the ones that open and close a
// stretch.
std::string WithoutQuotes(std::string_view token, std::string_view quotes) {
    std::string out;
    for (const char c : token) {
        if (quotes.find(c) == std::string_view::npos)
            out += c;
    }
    return out;
}

// Checks the four modes of one source against each other and against the quote rules.
std::string TokenizerViolation(const std::string& source, const std::string& delimiters,
                               const std::string& quotes) {
    // The four tokenizers cover every combination of the two flags; by the comments below, the
    // first flag returns delimiters as tokens and the second keeps the quote characters.
    const TStringTokenizer plain(source, delimiters, quotes, false, true);
    const TStringTokenizer returning(source, delimiters, quotes, true, true);
    const TStringTokenizer bare(source, delimiters, quotes, false, false);
    const TStringTokenizer bareReturning(source, delimiters, quotes, true, false);
    const TSplitFacts facts = FactsOf(source, delimiters, quotes);

    for (const TStringTokenizer* t : {&plain, &returning, &bare, &bareReturning}) {
        // No mode may yield an empty token, not even between two adjacent delimiters.
        for (const std::string& token : t->Tokens()) {
            if (token.empty())
                return "empty token";
        }
        // Indices just outside the list, -1 and Count(), must give an empty string.
        if (!t->Token(-1).empty() || !t->Token(t->Count()).empty())
            return "token outside the list is not empty";
    }
    if (Concatenated(plain.Tokens()) != facts.Stripped)
        return "tokens do not add up to the source without delimiters";
    if (Concatenated(returning.Tokens()) != facts.Kept)
        return "tokens with delimiters do not add up to the source";

    // A delimiter token is one character that is a delimiter and not a quote, matching the
    // quote-first rule in FactsOf.
    const auto isDelimiterToken = [&](const std::string& token) {
        return token.size() == 1 && delimiters.find(token[0]) != std::string::npos &&
               quotes.find(token[0]) == std::string::npos;
    };
    std::vector<std::string> regular;
    int delimiterTokens = 0;
    bool previousRegular = false;
    // Regular tokens must be separated by delimiter tokens; two regular tokens in a row would mean
    // a split at nothing.
    for (const std::string& token : returning.Tokens()) {
        if (isDelimiterToken(token)) {
            ++delimiterTokens;
            previousRegular = false;
            continue;
        }
        if (previousRegular)
            return "two tokens without a delimiter between them";
        previousRegular = true;
        regular.push_back(token);
    }
    if (delimiterTokens != facts.OutsideDelimiters)
        return "not every delimiter outside quotes is returned";
    // Removing the delimiter tokens must give exactly the plain split.
    if (regular != plain.Tokens())
        return "returning delimiters changes the other tokens";

    // Without quotes kept the same stretches result, less their quote characters; stretches
    // that held nothing else disappear.
    const auto strip = [&](const std::vector<std::string>& tokens, bool keepDelimiters) {
        std::vector<std::string> out;
        for (const std::string& token : tokens) {
            std::string rest =
                keepDelimiters && isDelimiterToken(token) ? token : WithoutQuotes(token, quotes);
            if (!rest.empty())
                out.push_back(std::move(rest));
        }
        return out;
    };
    if (bare.Tokens() != strip(plain.Tokens(), false))
        return "quotes not kept: tokens differ";
    if (bareReturning.Tokens() != strip(returning.Tokens(), true))
        return "quotes not kept, delimiters returned: tokens differ";

    // A token starts outside quotes, so splitting it again gives just the token.
    for (const std::string& token : plain.Tokens()) {
        const TStringTokenizer again(token, delimiters, quotes, false, true);
        if (again.Count() != 1 || again.Token(0) != token)
            return "token splits again: " + Escaped(token);
    }

    // The two-argument form is compared only when the quotes match this set, which the comparison
    // treats as its default.
    if (quotes == "\"'" && TStringTokenizer(source, delimiters).Tokens() != plain.Tokens())
        return "short form differs";
    return "";
}

TEST(StorageFuzz, TokenizerRandomSources) {
    std::mt19937 rng(424242);
    // The s suffix keeps the NUL inside the string, so NUL and 0xff can appear as source
    // characters, delimiters and quotes.
    const std::string alphabet = "ab ,;=\"'\0\xff"s;
    const std::string delimiterPool = " ,;=\"\0\xff"s;
    // The quote sets include the empty set, ';' (which can also be a delimiter) and a high byte.
    const std::string quotePools[] = {"\"'", "\"", "'", "", "\";", "'\xff"};
    std::uniform_int_distribution<size_t> letter(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> coin(0, 1);
    for (int iteration = 0; iteration < 4000; ++iteration) {
        std::string source;
        const int length = std::uniform_int_distribution<int>(0, 40)(rng);
        for (int i = 0; i < length; ++i)
            source += alphabet[letter(rng)];
        std::string delimiters;
        // Each candidate delimiter is taken with probability 1/2, so the set may be empty.
        for (const char c : delimiterPool) {
            if (coin(rng) == 1)
                delimiters += c;
        }
        const std::string& quotes =
            quotePools[std::uniform_int_distribution<size_t>(0, std::size(quotePools) - 1)(rng)];
        ASSERT_EQ(TokenizerViolation(source, delimiters, quotes), "")
            << "source " << Escaped(source) << " delimiters " << Escaped(delimiters) << " quotes "
            << Escaped(quotes);
    }
}

TEST(StorageFuzz, TokenizerOnMutatedTags) {
    // The reader's own settings on tags of the notes index with damage.
    const std::string delimiters = " \r\n\t=<>/";
    std::mt19937 rng(777);
    const std::string inserted = "<>\"/=' \t";
    for (int iteration = 0; iteration < 1000; ++iteration) {
        // Iterations alternate between the two note tags, kIndex[3] and kIndex[5].
        std::string tag = kIndex[3 + 2 * static_cast<size_t>(iteration % 2)];
        // Three overwrites per tag, so the length never changes.
        for (int m = 0; m < 3; ++m) {
            const size_t at = std::uniform_int_distribution<size_t>(0, tag.size() - 1)(rng);
            tag[at] = inserted[std::uniform_int_distribution<size_t>(0, inserted.size() - 1)(rng)];
        }
        ASSERT_EQ(TokenizerViolation(tag, delimiters, "\""), "") << Escaped(tag);
    }
}

// ---------------------------------------------------------------------------------------------
// Entities

// Replace the first occurrence and search again from the start, one reference after the other.
std::string LiteralDecode(std::string text) {
    // The references run in table order, and each is replaced from the start of the text until
    // none remains, so replacements can form new references. "&amp;amp;" becomes "&amp;" and then
    // "&". "&amp;lt;" becomes "&lt;" in the amp pass and "<" in the lt pass. "&lt;amp;" gives
    // "<amp;", because the amp pass runs first.
    const std::pair<std::string_view, char> references[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'}};
    for (const auto& [reference, character] : references) {
        for (size_t at; (at = text.find(reference)) != std::string::npos;)
            text.replace(at, reference.size(), 1, character);
    }
    return text;
}

TEST(StorageFuzz, DecodeEntitiesMatchesTheLiteralAlgorithm) {
    std::mt19937 rng(99);
    // The first pool is made of the letters of the references, so references form by chance. The
    // second also adds raw quote and angle characters.
    const std::string alphabet = "&amp;ltgquos;ex";
    const std::string withSpecials = "&amp;ltgquos\"<>";
    for (int iteration = 0; iteration < 4000; ++iteration) {
        const std::string& pool = iteration % 2 == 0 ? alphabet : withSpecials;
        std::uniform_int_distribution<size_t> letter(0, pool.size() - 1);
        std::string text;
        const int length = std::uniform_int_distribution<int>(0, 30)(rng);
        for (int i = 0; i < length; ++i)
            text += pool[letter(rng)];
        const std::string decoded = DecodeEntities(text);
        ASSERT_EQ(decoded, LiteralDecode(text)) << Escaped(text);
        // A text that decodes to itself comes back unchanged from its encoded form.
        if (decoded == text) {
            ASSERT_EQ(DecodeEntities(EncodeEntities(text)), text) << Escaped(text);
        }
    }
}

TEST(StorageFuzz, DecodeEntitiesOnTenMegabytes) {
    std::string repeated;
    repeated.reserve(kTenMB + 8);
    while (repeated.size() < kTenMB)
        repeated += "&amp;";
    // 10,485,760 bytes are exactly 2,097,152 copies of "&amp;", each decoding to one '&'.
    EXPECT_EQ(DecodeEntities(repeated), std::string(repeated.size() / 5, '&'));

    // Every replacement makes the next occurrence at the same place.
    std::string nested = "&";
    nested.reserve(kTenMB + 8);
    while (nested.size() < kTenMB)
        nested += "amp;";
    nested += "lt;";
    EXPECT_EQ(DecodeEntities(nested), "<");
}

} // namespace
