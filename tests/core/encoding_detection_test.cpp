// Which encoding a document without a byte-order mark is read in. Short code page 936 texts
// are often valid UTF-8 by chance; the program's own format must win for them, and UTF-8
// must still be recognised where the bytes show it.
#include "test_app.h"
#include "text/gb_codec.h"
#include "writing/document_encoding.h"

#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <set>

namespace penlark::test {
namespace {

// Frequent characters of written Chinese, most frequent first.
const char* const kCommonUtf8 =
    "的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自之着去过家学对"
    "可她里后小么心多天而能好都然没日于起还发成事只作当想看文无开手十用主行方又如前所本见经头面公同"
    "三已老从动两长知民样现分将外但身些与高意进把法此实回二理美点月明其种声全工己话儿者向情部正名定"
    "女问力机给等几很业最间新什打便位因重被走电四第门相次东政海口使教西再平真听世气信北少关并内加化"
    "由却代军产入先山五太水万市眼体别处总才场师书比住员九笑性通目华报立马命张活难神数件安表原车白应"
    "路期叫死常提感金何更反合放做系计或司利受光王果亲界及今京务制解各任至清物台象记边共风战干接它许"
    "八特觉望直服毛林题建南度统色字请交爱让认算论百吃义科怎元社术结六功指思非流每青管夫连远资队跟带"
    "花快条院变联言权往展该领传近留红治决周保达办运武半候七必城父强步完革深区即求品士转量空甚众技轻"
    "程告江语英基派满式李息写呢识极令黄德收脸钱党倒未持取设始版双历越史商千片容研像找友孩站广改议形"
    "委早房音火际则首单据导影失拿网香似斯专石若兵弟谁校读志飞观争究包组造落视济喜离虽坐集编宝谈府拉"
    "黑且随格尽剑讲布杀微怕母调局根曾准团段终乐切级克精哪官示冷";

const char* const kPunctuationUtf8 = "，。！？、：；“”《》（）…—";

// The list as separate characters (code page 936 text), without repeats.
std::vector<GbText> commonCharacters()
{
    std::vector<GbText> out;
    std::set<std::string> seen;
    const GbText all = GbText::fromUtf8(kCommonUtf8);
    for (std::size_t i = 0; i < all.size(); i += charLengthAt(all, i)) {
        GbText c = all.substr(i, charLengthAt(all, i));
        if (seen.insert(c.bytes()).second) out.push_back(std::move(c));
    }
    return out;
}

std::vector<GbText> charactersOf(const char* utf8)
{
    std::vector<GbText> out;
    const GbText all = GbText::fromUtf8(utf8);
    for (std::size_t i = 0; i < all.size(); i += charLengthAt(all, i)) out.push_back(all.substr(i, charLengthAt(all, i)));
    return out;
}

// What the program writes for a new text, reopened.
void expectReopensAsSaved(const GbText& text)
{
    const DecodedDocument reopened = decodeDocument(text.bytes());
    ASSERT_EQ(reopened.encoding, DocumentEncoding::CodePage936) << text;
    ASSERT_EQ(reopened.text, text);
    ASSERT_EQ(encodeDocument(reopened.text, reopened.encoding, reopened.lineFeeds), text.bytes()) << text;
}

TEST(EncodingDetection, shortTextsTheProgramSavedReopenAsTyped)
{
    // Each of these is also valid UTF-8 ("С˵", "ѧϰ", ...).
    for (const char* utf8 : {"小说", "学习", "小说\r\n", "第1章 小说", "汉语", "中文"}) {
        SCOPED_TRACE(utf8);
        expectReopensAsSaved(GbText::fromUtf8(utf8));
    }
}

TEST(EncodingDetection, utf8IsStillRecognisedOnEvidence)
{
    for (const char* utf8 : {"小说", "学习", "中", "标题\r\n正文 😀", "你好，世界。", "😀", "第1章"}) {
        SCOPED_TRACE(utf8);
        const DecodedDocument decoded = decodeDocument(utf8);
        EXPECT_EQ(decoded.encoding, DocumentEncoding::Utf8);
        EXPECT_EQ(decoded.text.toUtf8(), utf8);
    }
}

// Code page 936 texts that are also valid UTF-8, where the UTF-8 reading is a character
// beyond the basic plane that no one types (unassigned, or for private use) or a common
// character run into an ASCII letter that was the second byte of a code page character.
TEST(EncodingDetection, codePageTextsWithImplausibleUtf8ReadingsStayCodePage)
{
    for (const char* utf8 : {"寤嘆", "淇則", "髮兒", "髮兒\r\n寤嘆"}) {
        SCOPED_TRACE(utf8);
        const GbText text = GbText::fromUtf8(utf8);
        ASSERT_TRUE(isValidUtf8(text.bytes()));
        expectReopensAsSaved(text);
    }
    // Beyond the basic plane, assigned characters do read as UTF-8 (U+20000, U+1F600).
    for (const char* utf8 : {"𠀀", "😀"}) EXPECT_EQ(decodeDocument(utf8).encoding, DocumentEncoding::Utf8) << utf8;
}

// Every two-character text of the common characters, and many longer ones mixing in the
// second level, symbols, punctuation, ASCII, line breaks and characters beyond the code page.
TEST(EncodingDetection, everyTextTheProgramSavesReopensByteForByte)
{
    const std::vector<GbText> common = commonCharacters();
    ASSERT_GE(common.size(), 300u);
    for (const GbText& a : common) {
        for (const GbText& b : common) {
            expectReopensAsSaved(a + b);
            if (HasFatalFailure()) return;
        }
    }

    std::vector<GbText> alphabet = common;
    for (const GbText& c : charactersOf(kPunctuationUtf8)) alphabet.push_back(c);
    for (const GbText& c : charactersOf("鑫淼犇骉蕤韪璟榕囧喆°±×÷①②ⅠⅡαβабあアāé■★€")) alphabet.push_back(c);
    for (const char* c : {"a", "Z", "1", " ", "\r\n", "😀", "𠀀"}) alphabet.push_back(GbText::fromUtf8(c));
    std::mt19937 random(20260101);
    for (int n = 0; n < 20000; ++n) {
        GbText text;
        const int length = 1 + static_cast<int>(random() % 30);
        for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        expectReopensAsSaved(text);
        if (HasFatalFailure()) return;
    }
}

// 10 000 short texts of 1 to 10 common characters (now and then a punctuation mark): as code
// page 936 none may be taken for UTF-8; as UTF-8 the share recognised is reported.
TEST(EncodingDetection, shortCommonTextsInEitherEncoding)
{
    const std::vector<GbText> common = commonCharacters();
    const std::vector<GbText> punctuation = charactersOf(kPunctuationUtf8);
    std::mt19937 random(936);
    int takenForUtf8 = 0;
    int validUtf8ByChance = 0;
    int recognised = 0;
    const int samples = 10000;
    for (int n = 0; n < samples; ++n) {
        GbText text;
        const int length = 1 + static_cast<int>(random() % 10);
        for (int i = 0; i < length; ++i) {
            const bool mark = i > 0 && random() % 8 == 0;
            text += mark ? punctuation[random() % punctuation.size()] : common[random() % common.size()];
        }
        if (isValidUtf8(text.bytes())) ++validUtf8ByChance;
        const DecodedDocument asSaved = decodeDocument(text.bytes());
        if (asSaved.encoding != DocumentEncoding::CodePage936 || asSaved.text != text) ++takenForUtf8;
        const DecodedDocument asUtf8 = decodeDocument(text.toUtf8());
        if (asUtf8.encoding == DocumentEncoding::Utf8 && asUtf8.text == text) ++recognised;
    }
    std::cout << "[ figures  ] code page 936: " << takenForUtf8 << " of " << samples << " taken for UTF-8 ("
              << validUtf8ByChance << " valid UTF-8 by chance); UTF-8: " << recognised << " of " << samples
              << " recognised\n";
    EXPECT_EQ(takenForUtf8, 0);
    EXPECT_GT(validUtf8ByChance, 0);  // the sample does hold the texts at risk
    EXPECT_GE(recognised, samples * 99 / 100);
}

} // namespace
} // namespace penlark::test
