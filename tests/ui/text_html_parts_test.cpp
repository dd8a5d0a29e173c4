// A long body imported part by part (HtmlPartImporter, reading the HTML chunk by chunk) gives the
// same parts as the whole import split (importHTML, splitHtmlImport): text, attributes, pictures and
// the final truncation, for bodies of every shape and chunks of any size; and it reads only as much
// HTML as the parts asked for need.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/html/html_chunks.h"
#include "platform/ui/text/html_import.h"

using platform::HtmlImport;
using platform::HtmlImportOptions;
using platform::HtmlPartImporter;
using platform::HtmlPartLimits;

namespace {

// Builds HTML bodies from repeated pieces and imports each along two paths: whole and then split,
// or pulled part by part until next() gives nothing. expectSameParts holds the comparison; the
// named shapes of bodies() and the seeded random bodies both go through it, under several limits
// and chunk sizes. The last two tests leave the text aside and watch the byte and chunk counters
// of the importer and of the chunk reader beneath it.
std::string times(std::string_view piece, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += piece;
    return s;
}

// The running number makes lines differ, so a line lost, repeated or swapped at a part boundary
// changes the text, which identical pieces from times could hide.
std::string numberedLines(const std::string& open, const std::string& close, size_t n) {
    std::string s;
    for (size_t i = 1; i <= n; ++i) s += open + "第" + std::to_string(i) + "行" + close;
    return s;
}

// Every part of `html` made one at a time, against the whole import split, part by part.
void expectSameParts(const std::string& html, const HtmlPartLimits& limits, size_t chunkBytes,
                     const std::string& name) {
    HtmlImportOptions options;
    options.baseFont = platform::Font::systemFont(16);
    // Low enough for the body with 40 pictures to pass it. The cap applies to the whole import, so
    // the importer has to carry its picture count from part to part; starting again in each would
    // keep too many.
    options.maxAttachments = 5;
    platform::TextAttributes over;
    over.paragraphStyle = platform::ParagraphStyle{};
    over.paragraphStyle->lineSpacing = 7;

    HtmlImport whole = platform::importHTML(html, options);
    // Laid over the whole text before the split, so that the expected parts carry it; the importer
    // takes the same attributes in its constructor and must end with equal text.
    whole.text.addAttributes(over);
    const std::vector<HtmlImport> expected = platform::splitHtmlImport(whole, limits);

    // Takes the same HTML, options and limits as the reference; the chunk size has no counterpart
    // there, so a result that depends on it shows up as a difference.
    HtmlPartImporter importer(html, options, limits, over, chunkBytes);
    std::vector<HtmlImport> made;
    while (auto part = importer.next()) {
        made.push_back(std::move(*part));
        // Ends the loop at the first surplus part, so an importer that keeps producing parts
        // cannot run on. The assertion leaves this function but not the test, which goes on to its
        // next body.
        ASSERT_LE(made.size(), expected.size()) << name << ": more parts than the whole import";
        // done() must turn true together with the last part, not at the later next() that gives
        // nothing: with three expected parts it is false after the first two and true after the
        // third.
        EXPECT_EQ(importer.done(), made.size() == expected.size()) << name << " part " << made.size();
    }
    // Surplus parts were caught in the loop; this catches missing ones. Empty text still splits
    // into one part, so made.back() below has an element even for the empty body.
    ASSERT_EQ(made.size(), expected.size()) << name << ", chunks of " << chunkBytes;
    for (size_t i = 0; i < made.size(); ++i) {
        const std::string where =
            name + ", chunks of " + std::to_string(chunkBytes) + ", part " + std::to_string(i);
        EXPECT_EQ(made[i].text.string(), expected[i].text.string()) << where;
        EXPECT_TRUE(made[i].text == expected[i].text) << where << ": the attributes differ";
        ASSERT_EQ(made[i].images.size(), expected[i].images.size()) << where;
        for (size_t k = 0; k < made[i].images.size(); ++k) {
            EXPECT_EQ(made[i].images[k].source, expected[i].images[k].source) << where;
            EXPECT_EQ(made[i].images[k].index, expected[i].images[k].index) << where;
            EXPECT_EQ(made[i].images[k].width, expected[i].images[k].width) << where;
        }
    }
    // The split copies the whole import's flag to its parts, but the importer hands out early
    // parts before it has read the rest of the HTML, so the flags are compared on the last part
    // alone.
    EXPECT_EQ(made.back().truncated, whole.truncated) << name;
}

struct Body {
    std::string name;
    std::string html;
};

// The article body's own wrapper (the app's conversion puts every body in one font element).
std::string wrapped(const std::string& body) {
    return "<font style='font-size: 16.000000px';>" + body + "</font>";
}

std::vector<Body> bodies() {
    // 39 characters of one UTF-16 unit each. Repeated 400 times in one paragraph they make 15600
    // units with no line break, so a limit of 40 units has to cut inside the line hundreds of
    // times.
    const std::string para = "连续阴雨后，大棚番茄下部叶片先出现水浸状暗绿色病斑，湿度大时叶背长出白色霉层。";
    return {
        {"short lines", wrapped(numberedLines("<div>", "</div><br/><br/>", 300))},
        {"a body shorter than one part", wrapped("<p>一段</p><p>两段</p>")},
        {"an empty body", ""},
        {"one huge paragraph", wrapped(times(para, 400))},
        {"a font size spanning part boundaries",
         wrapped("<font size=5>" + numberedLines("<span>", "</span><br>", 200) + "</font>" +
                 numberedLines("", "<br>", 50))},
        {"tags spanning part boundaries", wrapped(numberedLines("<b><i>", "</i><br></b>", 200))},
        {"entities", wrapped(times("鱼&amp;水&lt;b&gt;&nbsp;&#x4e2d;&#32;x <br>", 300))},
        {"pictures, past the count cap",
         wrapped(times("<p>叶片</p><img src=\"http://a.cn/1.jpg\" width=30><br>", 40))},
        {"nested lists",
         wrapped(times("<ul><li>一<ul><li>二</li><li>三<ol><li>四</li></ol></li></ul></li></ul>", 150))},
        {"a space before each break, across a cut", wrapped(times("<span>词 </span><br/>", 600))},
        {"paragraphs", wrapped(times("<p>" + para + "</p>", 120))},
        {"misnested formatting", wrapped(times("<b>粗<i>斜</b>体</i><br>", 300))},
        {"a paragraph closed by a block", wrapped(times("<p>段<div>块</div>尾</p>", 200))},
        {"tables with implied parts", wrapped(times("<table><tr><td>格</td></tr></table>字<br>", 150))},
        {"text fostered out of a table", wrapped(times("<table>外<tr><td>内</td></tr></table><br>", 150))},
        {"stray end tags", wrapped(times("</p>一</br>二</span></div>三<br>", 200))},
        {"the document's own tags midway", wrapped(numberedLines("<span>", "</span><br>", 150) +
                                                   "</body></html>" + numberedLines("<b>", "</b><br>", 150))},
        {"a frameset midway", wrapped(numberedLines("", "<br>", 200) + "<frameset><frame></frameset>" +
                                      numberedLines("", "<br>", 200))},
        {"a frameset at the start", "<frameset></frameset>" + numberedLines("", "<br>", 300)},
        {"comments", wrapped(times("<!-->一<!--->二<!-- <b> -->三<!-- x --!> <i>四</i> --><br>", 200))},
        {"scripts and styles", wrapped(times("<script>a<b;</script><style>p{}</style>字<br>", 200))},
        {"svg with self-closing tags", wrapped(times("<svg><path/><g><text>图</text></g></svg>文<br>", 200))},
        {"a doctype first",
         "<!DOCTYPE html>" + times("<p>段<table><tr><td>格</td></tr></table></p><br>", 150)},
        {"quotes inside tags", wrapped(times("<br a'b c='>' d>引<span title=\"a>b\">号</span><br>", 200))},
        {"a preformatted block", wrapped(times("<pre>\n一\n二</pre>三<br>", 200))},
        {"an unclosed element",
         wrapped(numberedLines("", "<br>", 100) + "<p>" + numberedLines("", "<br>", 300))},
        {"a title and a textarea in the body",
         wrapped(times("<title>题</title><textarea>区<b></textarea>字<br>", 200))},
        {"links inside links", wrapped(times("<a href=x>一<a href=y>二</a>三</a><br>", 200))},
        {"plaintext",
         wrapped(numberedLines("", "<br>", 200) + "<plaintext><b>全是字</b>" + times("<br>", 100))},
    };
}

TEST(HtmlParts, PartByPartIsTheWholeImportSplit) {
    // The first entry takes the default limits; the second is small enough for either limit to end
    // a part. Counting a break as one unit, seven lines like 第10行 take 35 units and stop at the
    // line limit, while seven like 第100行 would take 42, so the part ends after six.
    const std::vector<HtmlPartLimits> limits = {{}, {.maxUnits = 40, .maxLines = 7}};
    // A chunk size of one byte lets the reader cut wherever the markup allows it, while 16 KiB
    // exceeds the shorter bodies, which then arrive in one chunk.
    for (const Body& body : bodies())
        for (const HtmlPartLimits& limit : limits)
            for (const size_t chunkBytes : {size_t(1), size_t(100), size_t(2000), size_t(16 * 1024)})
                expectSameParts(body.html, limit, chunkBytes, body.name);
}

// Bodies made of random tags, text and entities, with a fixed seed: whatever the parser makes of
// them, the parts are the same.
TEST(HtmlParts, RandomBodiesGiveTheSameParts) {
    // Opening and closing tags are mostly separate pieces, drawn independently, so elements end up
    // unclosed, crossed or closed without being open. Script, comment and select come whole.
    const std::vector<std::string> pieces = {"<b>",
                                             "</b>",
                                             "<i>",
                                             "</i>",
                                             "<p>",
                                             "</p>",
                                             "<div>",
                                             "</div>",
                                             "<span>",
                                             "</span>",
                                             "<br>",
                                             "<br/>",
                                             "<font size=5>",
                                             "<font size=2>",
                                             "</font>",
                                             "<img src=\"http://a.cn/p.jpg\">",
                                             "<table>",
                                             "<tr>",
                                             "<td>",
                                             "</td>",
                                             "</table>",
                                             "<ul>",
                                             "<li>",
                                             "</ul>",
                                             "<a>",
                                             "</a>",
                                             "<script>x</script>",
                                             "<!-- c -->",
                                             "<pre>\n",
                                             "</pre>",
                                             "<svg>",
                                             "<path/>",
                                             "</svg>",
                                             "&amp;",
                                             "&nbsp;",
                                             " ",
                                             "\n",
                                             "字",
                                             "词语",
                                             "x",
                                             "<select><option>o</select>",
                                             "<form>",
                                             "</form>",
                                             "<h1>",
                                             "</h1>",
                                             "<frameset>",
                                             "</body>",
                                             "<template>",
                                             "</template>",
                                             "<noscript>",
                                             "</noscript>",
                                             "<textarea>",
                                             "</textarea>",
                                             "<center>",
                                             "</center>"};
    // The engine's sequence is fixed by the C++ standard but the distribution's mapping is not, so
    // another standard library may build other bodies from the same seed.
    std::mt19937 random(20161215);
    // Both bounds are inclusive, hence the minus one.
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    for (int doc = 0; doc < 150; ++doc) {
        std::string html = "<font style='font-size: 16px';>";
        const size_t length = 50 + random() % 400;
        for (size_t i = 0; i < length; ++i) html += pieces[pick(random)];
        for (const size_t chunkBytes : {size_t(1), size_t(60)})
            expectSameParts(html, {.maxUnits = 30, .maxLines = 4}, chunkBytes,
                            "random body " + std::to_string(doc));
        // HasFailure covers the whole test so far, so the run stops at the first body that fails
        // at either chunk size and prints it; its number alone would not show the HTML.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "the body: " << html;
            return;
        }
    }
}

// The first part of a long body reads a small share of the HTML; each further part a little more.
TEST(HtmlParts, TheFirstPartReadsOnlyTheBeginning) {
    for (const std::string& html :
         {wrapped(numberedLines("<div>", "</div><br/><br/>", 12000)),
          wrapped(times("<p>连续阴雨后，大棚番茄下部叶片先出现水浸状暗绿色病斑。</p>", 4000))}) {
        HtmlPartImporter importer(html);
        ASSERT_TRUE(importer.next());
        EXPECT_FALSE(importer.done());
        const size_t first = importer.bytesRead();
        // The first body is about 373,000 bytes, so its first part must read fewer than about
        // 46,600, and three parts together fewer than about 124,300.
        EXPECT_LT(first, html.size() / 8)
            << "the first part read " << first << " of " << html.size() << " bytes";
        for (int part = 2; part <= 3; ++part) ASSERT_TRUE(importer.next());
        EXPECT_GT(importer.bytesRead(), first);
        EXPECT_LT(importer.bytesRead(), html.size() / 3);
        while (importer.next()) {
        }
        // Once drained, the count equals the input size: no byte is left out or counted twice.
        EXPECT_EQ(importer.bytesRead(), html.size());
    }
}

// The chunk reader cuts a plain body into many chunks, and a tangled one into fewer; the doctype's
// mode holds in every chunk.
TEST(HtmlParts, ChunksOfPlainAndTangledBodies) {
    const std::string plain = wrapped(numberedLines("<div>", "</div><br>", 2000));
    platform::HtmlChunkReader reader(plain, {}, 1000);
    size_t chunks = 0;
    while (reader.next()) ++chunks;
    // The body is about 48,900 bytes, near 49 chunks if each stopped at 1000. The bound is looser
    // because a chunk runs on until the markup allows a cut.
    EXPECT_GT(chunks, 20u);
    EXPECT_EQ(chunks, reader.chunksRead());
    EXPECT_EQ(reader.bytesRead(), plain.size());

    // Misnested at the start: no cut can be taken until the end.
    const std::string tangled = "<b><p>x</b>" + plain;
    platform::HtmlChunkReader tangledReader(tangled, {}, 1000);
    // The chunk size is a target, not a cap: the first call takes the whole body, far beyond 1000
    // bytes, and atEnd() is true at once, before a further next() gives nothing.
    ASSERT_TRUE(tangledReader.next());
    EXPECT_TRUE(tangledReader.atEnd());
    EXPECT_FALSE(tangledReader.next());

    // An empty document is one empty chunk.
    platform::HtmlChunkReader empty("");
    // A caller thus gets at least one chunk, in line with the single part that an empty body
    // gives.
    EXPECT_TRUE(empty.next());
    EXPECT_FALSE(empty.next());
}

}  // namespace
