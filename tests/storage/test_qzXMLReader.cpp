/*
 * Tests TXMLReader, which turns a vector of text lines into a tree of TXMLNode under a Document
 * node, and the text helpers of qzXMLUtil. The lines are joined with "\r\n", so a tag, value or
 * comment split over lines keeps that pair. An element's Value is the trimmed text collected since
 * the previous end tag and is assigned only when the element's end tag is reached. Malformed tags
 * throw Exception with a message that quotes the tag text up to its first '>'. Later tests cover
 * node kinds, child order, exact-match FindChild, name checks, quoting, entity encoding and
 * decoding, and the attribute text builders.
 */
#include "storage/qzXMLReader.h"

#include "storage/UConvert.h"
#include "storage/qzXMLUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using TLines = std::vector<std::string>;

// A null result is reported as a non-fatal failure and still returned. A fatal ASSERT cannot be
// used here because gtest only allows it in functions that return void.
std::unique_ptr<TXMLNode> Parse(const TLines& lines) {
    auto document = TXMLReader(lines).Parse();
    EXPECT_NE(document, nullptr);
    return document;
}

// The message of the exception Parse raises, or a marker when it raises none.
std::string ParseError(const TLines& lines) {
    // Only Exception is caught, so any other exception type propagates into the test.
    try {
        TXMLReader(lines).Parse();
    } catch (const Exception& error) {
        return error.what();
    }
    return "(no error)";
}

// The only child of the document, failing the test if there is not exactly one.
const TXMLNode& OnlyElement(const std::unique_ptr<TXMLNode>& document) {
    // A static, empty node lets callers keep a valid reference after the failure is recorded. Its
    // zero children and attributes make their next checks fail instead of crashing.
    static const TXMLNode kMissing;
    if (document == nullptr || document->ChildCount() != 1) {
        ADD_FAILURE() << "expected a document with one child";
        return kMissing;
    }
    return *document->ChildAt(0);
}

// Checks the attribute at index: its kind, name and value, that its Parent is the element itself,
// and that it has no attributes or children of its own.
void ExpectAttribute(const TXMLNode& element, int index, const std::string& name,
                     const std::string& value) {
    SCOPED_TRACE("attribute " + name);
    const TXMLNode* attribute = element.AttributeAt(index);
    // The ASSERT ends only this helper, so the calling test goes on with its remaining checks.
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->NodeType, TXMLNodeType::Attribute);
    EXPECT_EQ(attribute->Name, name);
    EXPECT_EQ(attribute->Value, value);
    EXPECT_EQ(attribute->Parent, &element);
    EXPECT_EQ(attribute->AttributeCount(), 0);
    EXPECT_EQ(attribute->ChildCount(), 0);
}

// kNote7 and kNote9 are self-closing elements with the same fourteen attributes in the same order.
// kNote9 adds a negative value and an ampersand reference in its last value.
const char* const kNote7 =
    "<note id=\"7\" left=\"350\" top=\"212\" width=\"128\" height=\"128\" minimized=\"0\" "
    "systemnote=\"0\" chat=\"0\" readonly=\"-1\" ontop=\"0\" color=\"9300421\" fontsize=\"8\" "
    "fontcolor=\"0\" fontname=\"MS Sans Serif\" />";
const char* const kNote9 =
    "<note id=\"9\" left=\"-20\" top=\"5\" width=\"200\" height=\"150\" minimized=\"-1\" "
    "systemnote=\"0\" chat=\"0\" readonly=\"0\" ontop=\"-1\" color=\"65535\" fontsize=\"10\" "
    "fontcolor=\"255\" fontname=\"Arial &amp; Co\" />";
// The descriptor carries three attributes and becomes an XMLDescriptor node named xml.
const char* const kDeclaration =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\" ?>";

// ---------------------------------------------------------------------------------------------
// Document shape

TEST(TXMLReaderDocument, NotesIndexGivesDescriptorAndRootWithNotes) {
    // Mirrors a stored index: descriptor, blank line, root, two indented notes, and the closing
    // root tag.
    const auto document =
        Parse({kDeclaration, "", "<vorn>", "    "s + kNote7, "    "s + kNote9, "</vorn>"});
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->NodeType, TXMLNodeType::Document);
    EXPECT_EQ(document->Name, "");
    EXPECT_EQ(document->Value, "");
    EXPECT_EQ(document->Parent, nullptr);
    EXPECT_EQ(document->AttributeCount(), 0);
    ASSERT_EQ(document->ChildCount(), 2) << "the empty line and line breaks give no nodes";

    // Descriptor attributes are kept in source order with their quotes removed.
    const TXMLNode& descriptor = *document->ChildAt(0);
    EXPECT_EQ(descriptor.NodeType, TXMLNodeType::XMLDescriptor);
    EXPECT_EQ(descriptor.Name, "xml");
    EXPECT_EQ(descriptor.Value, "");
    EXPECT_EQ(descriptor.Parent, document.get());
    EXPECT_EQ(descriptor.ChildCount(), 0);
    ASSERT_EQ(descriptor.AttributeCount(), 3);
    ExpectAttribute(descriptor, 0, "version", "1.0");
    ExpectAttribute(descriptor, 1, "encoding", "ISO-8859-1");
    ExpectAttribute(descriptor, 2, "standalone", "yes");

    const TXMLNode& root = *document->ChildAt(1);
    EXPECT_EQ(root.NodeType, TXMLNodeType::Element);
    EXPECT_EQ(root.Name, "vorn");
    EXPECT_EQ(root.Value, "");
    EXPECT_EQ(root.Parent, document.get());
    EXPECT_EQ(root.AttributeCount(), 0);
    EXPECT_EQ(root.AttributeAt(0), nullptr);
    ASSERT_EQ(root.ChildCount(), 2);
    // FindChild returns a pointer into the tree, not a copy, so it compares equal to the root's
    // address.
    EXPECT_EQ(document->FindChild("vorn"), &root);

    const TXMLNode& first = *root.ChildAt(0);
    EXPECT_EQ(first.NodeType, TXMLNodeType::Element);
    EXPECT_EQ(first.Name, "note");
    EXPECT_EQ(first.Value, "");
    EXPECT_EQ(first.Parent, &root);
    EXPECT_EQ(first.ChildCount(), 0);
    EXPECT_EQ(first.ChildAt(0), nullptr);
    ASSERT_EQ(first.AttributeCount(), 14);
    const char* const names[] = {"id",        "left",       "top",       "width",    "height",
                                 "minimized", "systemnote", "chat",      "readonly", "ontop",
                                 "color",     "fontsize",   "fontcolor", "fontname"};
    const char* const values[] = {"7", "350", "212", "128",     "128", "0", "0",
                                  "0", "-1",  "0",   "9300421", "8",   "0", "MS Sans Serif"};
    // names and values are parallel arrays, checked index by index against attribute positions 0
    // to 13.
    for (int i = 0; i < 14; ++i)
        ExpectAttribute(first, i, names[i], values[i]);

    const TXMLNode& second = *root.ChildAt(1);
    EXPECT_EQ(second.Parent, &root);
    ASSERT_EQ(second.AttributeCount(), 14);
    ExpectAttribute(second, 0, "id", "9");
    ExpectAttribute(second, 1, "left", "-20");
    ExpectAttribute(second, 13, "fontname", "Arial &amp; Co"); // entities are not decoded
}

TEST(TXMLReaderDocument, EmptyStoreAndEmptyInput) {
    const auto store = Parse({kDeclaration, "", "<vorn>", "</vorn>"});
    ASSERT_EQ(store->ChildCount(), 2);
    EXPECT_EQ(store->ChildAt(1)->Name, "vorn");
    EXPECT_EQ(store->ChildAt(1)->ChildCount(), 0);

    // Input with no tags, whether no lines, blank lines or bare text, gives an empty Document.
    // Text outside any end tag is never assigned.
    for (const TLines& lines : {TLines{}, TLines{"", "  ", "\t"}, TLines{"just text"}}) {
        const auto document = Parse(lines);
        EXPECT_EQ(document->NodeType, TXMLNodeType::Document);
        EXPECT_EQ(document->ChildCount(), 0);
        EXPECT_EQ(document->Value, "");
    }
}

TEST(TXMLReaderDocument, LayoutIsFree) {
    // The whole index on one line, and a tag spread over several lines.
    const auto oneLine =
        Parse({std::string(kDeclaration) + "<vorn>" + kNote7 + kNote9 + "</vorn>"});
    ASSERT_EQ(oneLine->ChildCount(), 2);
    EXPECT_EQ(oneLine->ChildAt(1)->ChildCount(), 2);

    // A tag can be split at any blank, since the line breaks are treated as blanks when the tag is
    // split into tokens.
    const auto spread = Parse({"<vorn", ">", "\t<note", "  id", "=", "\"3\"", "/>", "</vorn>"});
    const TXMLNode& root = OnlyElement(spread);
    EXPECT_EQ(root.Name, "vorn");
    ASSERT_EQ(root.ChildCount(), 1);
    ASSERT_EQ(root.ChildAt(0)->AttributeCount(), 1);
    ExpectAttribute(*root.ChildAt(0), 0, "id", "3");

    // Inside a quoted value the line break is kept as "\r\n", giving "1\r\n2".
    const auto quoted = Parse({"<a x=\"1", "2\"/>"});
    ASSERT_EQ(OnlyElement(quoted).AttributeCount(), 1);
    ExpectAttribute(OnlyElement(quoted), 0, "x", "1\r\n2");
}

TEST(TXMLReaderDocument, UnclosedElementsAndUnfinishedTagsAreKeptWithoutError) {
    const auto document = Parse({"<a>", "<b>", "text"});
    const TXMLNode& a = OnlyElement(document);
    EXPECT_EQ(a.Name, "a");
    ASSERT_EQ(a.ChildCount(), 1);
    EXPECT_EQ(a.ChildAt(0)->Name, "b");
    EXPECT_EQ(a.ChildAt(0)->Parent, &a);
    EXPECT_EQ(a.ChildAt(0)->Value, "") << "text is only used at an end tag";

    // A tag still missing its '>' at the end of input, including a CDATA section without "]]>", is
    // dropped without an error.
    const auto unfinished = Parse({"<a>", "<b x=\"1\" "});
    EXPECT_EQ(OnlyElement(unfinished).ChildCount(), 0);
    const auto unfinishedCDATA = Parse({"<a><![CDATA[x>y"});
    EXPECT_EQ(OnlyElement(unfinishedCDATA).ChildCount(), 0);
}

TEST(TXMLReaderDocument, DeclarationInsideAnElementLeavesTheCurrentNode) {
    // <?xml?> inside an element becomes that element's child but not the current node, so <b/> is
    // still added to a.
    const auto document = Parse({"<a><?xml?><b/></a>"});
    const TXMLNode& a = OnlyElement(document);
    ASSERT_EQ(a.ChildCount(), 2);
    EXPECT_EQ(a.ChildAt(0)->NodeType, TXMLNodeType::XMLDescriptor);
    EXPECT_EQ(a.ChildAt(0)->Name, "xml");
    EXPECT_EQ(a.ChildAt(0)->AttributeCount(), 0);
    EXPECT_EQ(a.ChildAt(0)->Parent, &a);
    EXPECT_EQ(a.ChildAt(1)->Name, "b");
}

// ---------------------------------------------------------------------------------------------
// Text

TEST(TXMLReaderText, CollectsSinceThePreviousEndTag) {
    // Path lists the element names followed through FindChild, starting at the document.
    struct TCase {
        const char* Name;
        TLines Lines;
        std::vector<std::string> Path; // element names from the document down
        std::string Expected;
    };
    // Trace of "lead<a><b>x</b></a>": "lead" and then "x" are collected, so at </b> the text
    // "leadx" goes to b and collection restarts. At </a> nothing has been collected, so a's Value
    // stays empty. A self-closing child does not restart collection, which is why "x<b/>y" joins
    // into "xy". Trimming removes blanks and control characters at both ends but not bytes above
    // 127.
    const TCase cases[] = {
        {"nothing inside", {"<a></a>"}, {"a"}, ""},
        {"surrounding blanks trimmed", {"<a>  x  </a>"}, {"a"}, "x"},
        {"control characters trimmed", {"<a>\t\x01x y\x1f\r\n</a>"}, {"a"}, "x y"},
        {"bytes above 127 are not trimmed", {"<a>\xe9x\xe9</a>"}, {"a"}, "\xe9x\xe9"},
        {"inner line breaks kept", {"<a>", "  x", "  y  ", "</a>"}, {"a"}, "x\r\n  y"},
        {"text around an empty child joins", {"<a>x<b/>y</a>"}, {"a"}, "xy"},
        {"text before a child goes to the child", {"<a>p<b>q</b>r</a>"}, {"a", "b"}, "pq"},
        {"text after a child goes to the parent", {"<a>p<b>q</b>r</a>"}, {"a"}, "r"},
        {"leading text joins the first closed element",
         {"lead<a><b>x</b></a>"},
         {"a", "b"},
         "leadx"},
        {"outer element of leading text stays empty", {"lead<a><b>x</b></a>"}, {"a"}, ""},
        {"comment is not text", {"<a>x<!-- c -->y</a>"}, {"a"}, "xy"},
        {"CDATA is not text", {"<a>x<![CDATA[c]]>y</a>"}, {"a"}, "xy"},
        {"entities stay", {"<a>&lt;&amp;</a>"}, {"a"}, "&lt;&amp;"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto document = Parse(c.Lines);
        const TXMLNode* node = document.get();
        for (const std::string& name : c.Path) {
            node = node->FindChild(name);
            ASSERT_NE(node, nullptr) << name;
        }
        // node cannot be null here, because a failed ASSERT inside the path loop has already
        // returned from the test.
        EXPECT_EQ(node->Value, c.Expected);
    }
}

TEST(TXMLReaderText, TextAfterTheLastEndTagIsDropped) {
    // "tail", "more" and "end" never reach an end tag, so they are dropped. The self-closing b
    // gets no text.
    const auto document = Parse({"<a>x</a>tail", "more<b/>end"});
    ASSERT_EQ(document->ChildCount(), 2);
    EXPECT_EQ(document->ChildAt(0)->Value, "x");
    EXPECT_EQ(document->ChildAt(1)->Value, "");
    EXPECT_EQ(document->Value, "");
}

// ---------------------------------------------------------------------------------------------
// Comments and CDATA

TEST(TXMLReaderComment, ValueIsTrimmedTextBetweenTheMarkers) {
    // A comment's Value is the text between "<!--" and "-->", trimmed at both ends. Dashes and '<'
    // inside are kept, and a line break becomes "\r\n".
    const struct {
        const char* Name;
        TLines Lines;
        std::string Expected;
    } cases[] = {
        {"word between blanks", {"<a><!-- hi --></a>"}, "hi"},
        {"empty", {"<a><!----></a>"}, ""},
        {"line break inside", {"<a><!-- one", "two --></a>"}, "one\r\ntwo"},
        {"dashes and less-than inside", {"<a><!-- <b - c -- --></a>"}, "<b - c --"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto document = Parse(c.Lines);
        const TXMLNode& a = OnlyElement(document);
        ASSERT_EQ(a.ChildCount(), 1);
        const TXMLNode& comment = *a.ChildAt(0);
        EXPECT_EQ(comment.NodeType, TXMLNodeType::Comment);
        EXPECT_EQ(comment.Name, "");
        EXPECT_EQ(comment.Value, c.Expected);
        EXPECT_EQ(comment.Parent, &a);
        // Comment text is not added to the text collected for the surrounding element.
        EXPECT_EQ(a.Value, "");
    }
}

TEST(TXMLReaderComment, DoesNotChangeTheCurrentNode) {
    // A comment becomes a child of the current node, at document level too, without becoming the
    // current node itself. So <b/> after it is still a child of a.
    const auto document = Parse({"<!-- top --><a><!--c--><b/></a>"});
    ASSERT_EQ(document->ChildCount(), 2);
    EXPECT_EQ(document->ChildAt(0)->NodeType, TXMLNodeType::Comment);
    EXPECT_EQ(document->ChildAt(0)->Value, "top");
    const TXMLNode& a = *document->ChildAt(1);
    ASSERT_EQ(a.ChildCount(), 2);
    EXPECT_EQ(a.ChildAt(0)->NodeType, TXMLNodeType::Comment);
    EXPECT_EQ(a.ChildAt(1)->Name, "b");
    EXPECT_EQ(a.ChildAt(1)->Parent, &a);
}

TEST(TXMLReaderCDATA, ContentIsKeptUntrimmed) {
    // CDATA ends only at the first "]]>". A '>' inside does not end it, unlike a comment, and its
    // content is neither trimmed nor added to the element's text.
    const struct {
        const char* Name;
        TLines Lines;
        std::string Expected;
    } cases[] = {
        {"tag, ampersand and greater-than", {"<a><![CDATA[<b & > ]]></a>"}, "<b & > "},
        {"blanks kept", {"<a><![CDATA[  x  ]]></a>"}, "  x  "},
        {"empty", {"<a><![CDATA[]]></a>"}, ""},
        {"brackets not followed by >", {"<a><![CDATA[a]]b]>c]]></a>"}, "a]]b]>c"},
        {"line break inside", {"<a><![CDATA[x", "y]]></a>"}, "x\r\ny"},
        {"comment markers inside", {"<a><![CDATA[<!-- > -->]]></a>"}, "<!-- > -->"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto document = Parse(c.Lines);
        const TXMLNode& a = OnlyElement(document);
        ASSERT_EQ(a.ChildCount(), 1);
        const TXMLNode& cdata = *a.ChildAt(0);
        EXPECT_EQ(cdata.NodeType, TXMLNodeType::CDATA);
        EXPECT_EQ(cdata.Name, "");
        EXPECT_EQ(cdata.Value, c.Expected);
        EXPECT_EQ(cdata.Parent, &a);
    }
}

// ---------------------------------------------------------------------------------------------
// Attributes and names

TEST(TXMLReaderAttributes, ValuesAndLooseEqualsSigns) {
    // Each attribute is a name followed by a double-quoted value. Any number of equals signs
    // between them, including none, is ignored. The quotes are stripped, and blanks, '=', '/', '<'
    // and apostrophes inside them are kept.
    const struct {
        const char* Name;
        std::string Tag;
        std::string Attribute;
        std::string Value;
    } cases[] = {
        {"plain", "<a id=\"5\"/>", "id", "5"},
        {"no equals sign", "<a id \"5\"/>", "id", "5"},
        {"two equals signs", "<a id = = \"5\"/>", "id", "5"},
        {"blanks around equals", "<a id\t=  \"5\" />", "id", "5"},
        {"empty value", "<a id=\"\"/>", "id", ""},
        {"blank, equals, slash and less-than inside", "<a v=\"p q=r/s<t\"/>", "v", "p q=r/s<t"},
        {"apostrophe inside", "<a v=\"it's\"/>", "v", "it's"},
        {"name with colon and underscore", "<a x:y_1=\"2\"/>", "x:y_1", "2"},
        {"start tag", "<a id=\"5\"></a>", "id", "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto document = Parse({c.Tag});
        const TXMLNode& a = OnlyElement(document);
        EXPECT_EQ(a.Name, "a");
        ASSERT_EQ(a.AttributeCount(), 1);
        ExpectAttribute(a, 0, c.Attribute, c.Value);
    }
}

TEST(TXMLReaderAttributes, KeptInDocumentOrderWithDuplicates) {
    // Duplicate names are not merged: each pair becomes its own attribute node in source order.
    const auto document = Parse({"<a z=\"1\" b=\"2\" z=\"3\"/>"});
    const TXMLNode& a = OnlyElement(document);
    ASSERT_EQ(a.AttributeCount(), 3);
    ExpectAttribute(a, 0, "z", "1");
    ExpectAttribute(a, 1, "b", "2");
    ExpectAttribute(a, 2, "z", "3");
}

TEST(TXMLReaderNames, HyphenAllowedInElementNamesOnly) {
    // Element names are checked with IsValidNodeName and attribute names with
    // IsValidAttributeName, and only the first accepts '-', as the XMLNames cases show.
    const auto document = Parse({"<a-b c=\"1\"><x-1_:Y/></a-b>"});
    const TXMLNode& ab = OnlyElement(document);
    EXPECT_EQ(ab.Name, "a-b");
    ASSERT_EQ(ab.ChildCount(), 1);
    EXPECT_EQ(ab.ChildAt(0)->Name, "x-1_:Y");

    EXPECT_EQ(ParseError({"<a b-c=\"1\"/>"}),
              "Invalid Attribute Name (b-c) in XML string: <a b-c=\"1\"/>");
}

// ---------------------------------------------------------------------------------------------
// Errors

struct TErrorCase {
    // Message is the complete what() text expected from Parse.
    const char* Name;
    TLines Lines;
    std::string Message;
};

void ExpectErrors(const std::vector<TErrorCase>& cases) {
    for (const TErrorCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ParseError(c.Lines), c.Message);
    }
}

TEST(TXMLReaderErrors, MalformedDescriptor) {
    // The cases show that a tag starting "?xml", case-sensitively, is handled as a descriptor. It
    // must end with "?>" and its first token must be exactly xml, while "<?XML" falls through to
    // the element-name check. Descriptor attributes then go through the same pair, name and
    // quoting checks as an element's.
    ExpectErrors({
        {"not ending with ?>",
         {"<?xml version=\"1.0\">"},
         "Malformed XML Descriptor: \"<?xml version=\"1.0\">\""},
        {"first token not xml",
         {"<?xmlx version=\"1.0\"?>"},
         "Malformed XML Descriptor: \"<?xmlx version=\"1.0\"?>\""},
        {"processing instruction named xml-stylesheet",
         {"<?xml-stylesheet href=\"a\"?>"},
         "Malformed XML Descriptor: \"<?xml-stylesheet href=\"a\"?>\""},
        {"tag over two lines",
         {"<?xml version=\"1.0\"", "  encoding=\"x\" >"},
         "Malformed XML Descriptor: \"<?xml version=\"1.0\"\r\n  encoding=\"x\" >\""},
        {"descriptor attributes are checked like an element's",
         {"<?xml version=1.0 ?>"},
         "Attribute Value (1.0) is not quoted in XML string: <?xml version=1.0 ?>"},
        {"descriptor with an odd token over two lines",
         {"<?xml version=\"1.0\"", "x ?>"},
         "Invalid number of tokens in XML string: <?xml version=\"1.0\"\r\nx ?>"},
        {"upper-case XML is a start tag",
         {"<?XML version=\"1.0\"?>"},
         "Invalid node name (?XML) in XML string: <?XML version=\"1.0\"?>"},
    });
}

TEST(TXMLReaderErrors, MalformedComment) {
    // The tag is cut at its first '>'. So "<!-- x > y -->" ends as "<!-- x >", which lacks "-->"
    // and is rejected.
    ExpectErrors({
        {"greater-than inside cuts the tag",
         {"<a><!-- x > y --></a>"},
         "Malformed XML Comment: \"<!-- x >\""},
        {"single dash before >", {"<!-- x ->"}, "Malformed XML Comment: \"<!-- x ->\""},
        {"tag over two lines", {"<!-- x", "y >"}, "Malformed XML Comment: \"<!-- x\r\ny >\""},
    });
}

TEST(TXMLReaderErrors, MismatchedClosingTag) {
    // An end tag must name the innermost open element exactly and case-sensitively, with nothing
    // after the name. With no element open, any end tag fails.
    ExpectErrors({
        {"other name", {"<a></b>"}, "Mismatched closing tag: </b>"},
        {"nothing open", {"</a>"}, "Mismatched closing tag: </a>"},
        {"after the root is closed", {"<a></a></a>"}, "Mismatched closing tag: </a>"},
        {"names are case-sensitive", {"<a></A>"}, "Mismatched closing tag: </A>"},
        {"blank before >", {"<a></a >"}, "Mismatched closing tag: </a >"},
        {"closes the inner element first", {"<a><b></a></b>"}, "Mismatched closing tag: </a>"},
        {"tag over two lines", {"<a>", "</a", ">"}, "Mismatched closing tag: </a\r\n>"},
        {"empty name", {"<a></>"}, "Mismatched closing tag: </>"},
    });
}

TEST(TXMLReaderErrors, InvalidNumberOfTokens) {
    // After the name, tokens must come in name and value pairs, and this count is checked before
    // any name. "<!DOCTYPE vorn>" fails here because it has a name plus one token. A quoted value
    // containing a blank counts as one token.
    ExpectErrors({
        {"attribute name without value",
         {"<a x/>"},
         "Invalid number of tokens in XML string: <a x/>"},
        {"value without name",
         {"<a \"1\"/>"},
         "Invalid number of tokens in XML string: <a \"1\"/>"},
        {"no tokens", {"<>"}, "Invalid number of tokens in XML string: <>"},
        {"counted before the name is checked",
         {"<a.b x/>"},
         "Invalid number of tokens in XML string: <a.b x/>"},
        {"document type declaration",
         {"<!DOCTYPE vorn>"},
         "Invalid number of tokens in XML string: <!DOCTYPE vorn>"},
        {"quoted blank is one token",
         {"<a x=\"1 2\" y/>"},
         "Invalid number of tokens in XML string: <a x=\"1 2\" y/>"},
    });
}

TEST(TXMLReaderErrors, InvalidNodeName) {
    // The element name is checked before its attributes. A lower-case "[cdata[" is not recognised,
    // so the whole tag text becomes the name.
    ExpectErrors({
        {"dot in name", {"<a.b/>"}, "Invalid node name (a.b) in XML string: <a.b/>"},
        {"checked before attributes",
         {"<a.b c-d=1/>"},
         "Invalid node name (a.b) in XML string: <a.b c-d=1/>"},
        {"processing instruction",
         {"<?php echo ?>"},
         "Invalid node name (?php) in XML string: <?php echo ?>"},
        {"lower-case cdata is no CDATA",
         {"<![cdata[x]]>"},
         "Invalid node name (![cdata[x]]) in XML string: <![cdata[x]]>"},
        {"byte above 127", {"<\xe9/>"}, "Invalid node name (\xe9) in XML string: <\xe9/>"},
        {"tag over two lines", {"<a.b", "/>"}, "Invalid node name (a.b) in XML string: <a.b\r\n/>"},
    });
}

TEST(TXMLReaderErrors, InvalidAttributeName) {
    // Pairs are checked in order, each name before its value. The first pair's bad name wins over
    // a later pair's bad value. The message quotes only the start tag, because the tag text ends
    // at its first '>'.
    ExpectErrors({
        {"hyphen",
         {"<a b-c=\"1\"/>"},
         "Invalid Attribute Name (b-c) in XML string: <a b-c=\"1\"/>"},
        {"checked before its value",
         {"<a b-c=1/>"},
         "Invalid Attribute Name (b-c) in XML string: <a b-c=1/>"},
        {"second pair",
         {"<a x=\"1\" y.z=\"2\"></a>"},
         "Invalid Attribute Name (y.z) in XML string: <a x=\"1\" y.z=\"2\">"},
        {"earlier pair's name before later pair's value",
         {"<a y-z=\"2\" x=1/>"},
         "Invalid Attribute Name (y-z) in XML string: <a y-z=\"2\" x=1/>"},
        {"tag over two lines",
         {"<a", "b-c=\"1\"/>"},
         "Invalid Attribute Name (b-c) in XML string: <a\r\nb-c=\"1\"/>"},
    });
}

TEST(TXMLReaderErrors, AttributeValueNotQuoted) {
    // Only double quotes count as quoting. A '>' inside a value ends the tag early, leaving "p> as
    // the value, and an unclosed quote swallows the "/>".
    ExpectErrors({
        {"apostrophes",
         {"<a x='1'/>"},
         "Attribute Value ('1') is not quoted in XML string: <a x='1'/>"},
        {"bare value", {"<a x=1></a>"}, "Attribute Value (1) is not quoted in XML string: <a x=1>"},
        {"earlier pair's value before later pair's name",
         {"<a x=1 y-z=\"2\"/>"},
         "Attribute Value (1) is not quoted in XML string: <a x=1 y-z=\"2\"/>"},
        {"greater-than inside the value cuts the tag",
         {"<a x=\"p>q\"/>"},
         "Attribute Value (\"p>) is not quoted in XML string: <a x=\"p>"},
        {"unclosed quote swallows the slash",
         {"<a x=\"/>"},
         "Attribute Value (\"/>) is not quoted in XML string: <a x=\"/>"},
        {"in a descriptor",
         {"<?xml version='1.0'?>"},
         "Attribute Value ('1.0') is not quoted in XML string: <?xml version='1.0'?>"},
        {"tag over two lines",
         {"<a x=", "'1'/>"},
         "Attribute Value ('1') is not quoted in XML string: <a x=\r\n'1'/>"},
    });
}

TEST(TXMLReaderErrors, NoTreeIsReturnedAfterAnError) {
    // Parse returns nothing once a later tag fails, so the notes already read are lost with it.
    EXPECT_THROW(TXMLReader({"<vorn>", kNote7, "<note x/>", "</vorn>"}).Parse(), Exception);
}

// ---------------------------------------------------------------------------------------------
// Nodes

TEST(TXMLNode, KindsHaveDisplayNames) {
    // Each kind has a fixed number from 0 to 6 and a display name. The static_assert keeps the
    // enum at one byte.
    const struct {
        TXMLNodeType Type;
        int Value;
        const char* Name;
    } kinds[] = {
        {TXMLNodeType::Undefined, 0, "Undefined"},
        {TXMLNodeType::Document, 1, "Document"},
        {TXMLNodeType::XMLDescriptor, 2, "XML Descriptor"},
        {TXMLNodeType::Element, 3, "Element"},
        {TXMLNodeType::Attribute, 4, "Attribute"},
        {TXMLNodeType::Comment, 5, "Comment"},
        {TXMLNodeType::CDATA, 6, "CDATA"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.Name);
        EXPECT_EQ(static_cast<int>(kind.Type), kind.Value);
        EXPECT_STREQ(NodeTypeName(kind.Type), kind.Name);
    }
    static_assert(sizeof(TXMLNodeType) == 1);
}

TEST(TXMLNode, CreatedEmpty) {
    // A node built with a parent sets only Parent. Every accessor with an out-of-range index gives
    // nullptr, and an empty name finds nothing when there are no children.
    TXMLNode parent;
    const TXMLNode node(&parent);
    EXPECT_EQ(node.Name, "");
    EXPECT_EQ(node.Value, "");
    EXPECT_EQ(node.NodeType, TXMLNodeType::Undefined);
    EXPECT_EQ(node.Parent, &parent);
    EXPECT_EQ(node.AttributeCount(), 0);
    EXPECT_EQ(node.ChildCount(), 0);
    EXPECT_EQ(node.AttributeAt(0), nullptr);
    EXPECT_EQ(node.ChildAt(0), nullptr);
    EXPECT_EQ(node.FindChild(""), nullptr);
}

TEST(TXMLNode, AddKeepsOrderAndFindChildMatchesExactly) {
    TXMLNode root;
    for (const char* name : {"Note", "note", "note", "notes"}) {
        // AddChild takes ownership of a heap node and appends it. AddAttribute takes the node by
        // value, which is moved in here.
        auto child = std::make_unique<TXMLNode>(&root);
        child->Name = name;
        root.AddChild(std::move(child));
    }
    TXMLNode attribute(&root);
    attribute.Name = "id";
    root.AddAttribute(std::move(attribute));

    ASSERT_EQ(root.ChildCount(), 4);
    EXPECT_EQ(root.AttributeCount(), 1);
    EXPECT_EQ(root.AttributeAt(0)->Name, "id");
    // FindChild returns the first child whose name matches exactly, case-sensitively and in full.
    EXPECT_EQ(root.FindChild("note"), root.ChildAt(1)) << "the first match";
    EXPECT_EQ(root.FindChild("Note"), root.ChildAt(0));
    EXPECT_EQ(root.FindChild("NOTE"), nullptr);
    EXPECT_EQ(root.FindChild("not"), nullptr);
    EXPECT_EQ(root.FindChild("note "), nullptr);
}

TEST(TXMLNode, FindChildInAParsedDocumentSeesEveryKind) {
    // FindChild looks at children of every kind. A comment has an empty name, so searching for ""
    // finds it.
    const auto document = Parse({"<vorn><!--c--><Note/><note id=\"1\"/><note id=\"2\"/></vorn>"});
    const TXMLNode* root = document->FindChild("vorn");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(document->FindChild("VORN"), nullptr);
    const TXMLNode* note = root->FindChild("note");
    ASSERT_NE(note, nullptr);
    ASSERT_EQ(note->AttributeCount(), 1);
    EXPECT_EQ(note->AttributeAt(0)->Value, "1");
    EXPECT_EQ(root->FindChild("Note"), root->ChildAt(1));
    EXPECT_EQ(root->FindChild(""), root->ChildAt(0)) << "a comment has an empty name";
}

// ---------------------------------------------------------------------------------------------
// qzXMLUtil

TEST(XMLNames, NodeAndAttributeNames) {
    // Across these cases, both checks reject the empty string and accept letters, digits, '_' and
    // ':'. Only the node check also accepts '-'. Blanks, '.', '=', quotes, '<', '/', NUL, tab, DEL
    // and bytes above 127 fail both.
    const struct {
        std::string Text;
        bool Node;
        bool Attribute;
    } cases[] = {
        {"", false, false},         {"a", true, true},       {"Zz09_:", true, true},
        {"9", true, true},          {"a-b", true, false},    {"-", true, false},
        {"a b", false, false},      {"a.b", false, false},   {"a=b", false, false},
        {"\"a\"", false, false},    {"<a", false, false},    {"a/", false, false},
        {"\xc3\xa9", false, false}, {"a\0b"s, false, false}, {"a\t", false, false},
        {"a\x7f", false, false},    {"\xff", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(IsValidNodeName(c.Text), c.Node);
        EXPECT_EQ(IsValidAttributeName(c.Text), c.Attribute);
    }
}

TEST(XMLQuotes, IsQuotedAndUnquote) {
    // IsQuoted is true only when the text has at least two characters and both the first and last
    // are '"'. Unquote then removes just those two, keeping inner quotes, and otherwise returns
    // the text unchanged.
    const struct {
        std::string Text;
        bool Quoted;
        std::string Unquoted;
    } cases[] = {
        {"", false, ""},
        {"\"", false, "\""},
        {"\"\"", true, ""},
        {"\"a\"", true, "a"},
        {"\"a b\"", true, "a b"},
        {"\"\"a\"\"", true, "\"a\""},
        {"\"a\"b\"", true, "a\"b"},
        {"'a'", false, "'a'"},
        {"\"a'", false, "\"a'"},
        {"\"a", false, "\"a"},
        {"a\"", false, "a\""},
        {" \"a\"", false, " \"a\""},
        {"\"a\" ", false, "\"a\" "},
        {"a", false, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(IsQuoted(c.Text), c.Quoted);
        EXPECT_EQ(Unquote(c.Text), c.Unquoted);
    }
}

TEST(XMLEntities, DecodeProcessesTheFiveReferencesInOrder) {
    // The cases fit replacing "&amp;" until none is left before the other four references. So an
    // ampersand made by amp can start lt, gt, apos or quot, as in "&&amp;lt;" becoming "&<". No
    // other reference produces amp. References that are unknown, numeric, upper-case or missing
    // ';' stay as they are.
    const struct {
        const char* Name;
        std::string Text;
        std::string Expected;
    } cases[] = {
        {"empty", "", ""},
        {"no reference", "MS Sans Serif", "MS Sans Serif"},
        {"amp", "&amp;", "&"},
        {"lt", "&lt;", "<"},
        {"gt", "&gt;", ">"},
        {"apos", "&apos;", "'"},
        {"quot", "&quot;", "\""},
        {"all five", "&lt;&gt;&apos;&quot;&amp;", "<>'\"&"},
        {"inside text", "Arial &amp; Co", "Arial & Co"},
        {"every occurrence", "a&amp;b&amp;c&lt;d&lt;", "a&b&c<d<"},
        {"amp amp", "&amp;amp;", "&"},
        {"amp amp amp", "&amp;amp;amp;", "&"},
        {"amp then lt", "&amp;lt;", "<"},
        {"amp then gt", "&amp;gt;", ">"},
        {"amp then apos", "&amp;apos;", "'"},
        {"amp then quot", "&amp;quot;", "\""},
        {"amp amp then quot", "&amp;amp;quot;", "\""},
        {"lt does not make amp", "&lt;amp;", "<amp;"},
        {"quot does not make lt", "&quot;lt;", "\"lt;"},
        {"amp made after a lone ampersand", "&&amp;lt;", "&<"},
        {"nested amp beside ampersands", "&&amp;amp;;", "&&;"},
        {"split reference stays split", "&am&amp;p;", "&am&p;"},
        {"lone ampersand", "a & b", "a & b"},
        {"only an ampersand", "&", "&"},
        {"unterminated", "&amp", "&amp"},
        {"empty reference", "&;", "&;"},
        {"unknown reference", "&nbsp;", "&nbsp;"},
        {"numeric reference", "&#38;", "&#38;"},
        {"upper case", "&AMP;&Lt;", "&AMP;&Lt;"},
        {"NUL kept", "a\0&amp;"s, "a\0&"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DecodeEntities(c.Text), c.Expected);
    }
}

TEST(XMLEntities, EncodedNamesSurviveTheReaderAndDecodeBack) {
    // EncodeEntities replaces only '"', '<' and '>', leaving '&' and apostrophes alone.
    EXPECT_EQ(EncodeEntities("a\"b<c>d"), "a&quot;b&lt;c&gt;d");
    EXPECT_EQ(EncodeEntities("R&D 'x'"), "R&D 'x'") << "ampersand and apostrophe stay";
    const std::string names[] = {
        "MS Sans Serif", "Say \"hi\"", "<Bold>", "a<b>c\"d", "R&D <x>", "&\"", "&<",
        "&amp<",         "\"",         ">>",     "",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string encoded = EncodeEntities(name);
        // With no raw '"', '<' or '>' left, the encoded value can neither close the quoted value
        // nor end the tag early.
        EXPECT_EQ(encoded.find_first_of("\"<>"), std::string::npos);
        EXPECT_EQ(DecodeEntities(encoded), name);

        const auto document = Parse({"<note " + StrAttribute("fontname", encoded) + "/>"});
        const TXMLNode& note = OnlyElement(document);
        ASSERT_EQ(note.AttributeCount(), 1);
        // The reader keeps the value undecoded, so decoding it is the caller's step.
        EXPECT_EQ(DecodeEntities(note.AttributeAt(0)->Value), name);
    }
}

TEST(XMLAttributeTexts, NameQuotedValueAndOneBlank) {
    // Each builder gives the name, '=', the value in double quotes and one trailing blank, without
    // escaping the value. A true bool is written as -1 and false as 0.
    const struct {
        std::string Actual;
        std::string Expected;
    } cases[] = {
        {StrAttribute("fontname", "MS Sans Serif"), "fontname=\"MS Sans Serif\" "},
        {StrAttribute("x", ""), "x=\"\" "},
        {StrAttribute("f", "a&b<c"), "f=\"a&b<c\" "},
        {IntAttribute("id", 7), "id=\"7\" "},
        {IntAttribute("id", 0), "id=\"0\" "},
        {IntAttribute("left", -20), "left=\"-20\" "},
        {IntAttribute("n", INT32_MAX), "n=\"2147483647\" "},
        {IntAttribute("n", INT32_MIN), "n=\"-2147483648\" "},
        {BoolAttribute("ontop", true), "ontop=\"-1\" "},
        {BoolAttribute("ontop", false), "ontop=\"0\" "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(c.Actual, c.Expected);
    }
}

TEST(XMLAttributeTexts, ReadBackByTheReader) {
    // The trailing blank of each builder lets their outputs be concatenated directly into one tag
    // that reads back in order.
    const auto document = Parse({"<note " + IntAttribute("left", -20) + BoolAttribute("ro", true) +
                                 BoolAttribute("top", false) + StrAttribute("f", "a b") + "/>"});
    const TXMLNode& note = OnlyElement(document);
    ASSERT_EQ(note.AttributeCount(), 4);
    ExpectAttribute(note, 0, "left", "-20");
    ExpectAttribute(note, 1, "ro", "-1");
    ExpectAttribute(note, 2, "top", "0");
    ExpectAttribute(note, 3, "f", "a b");
}

} // namespace
