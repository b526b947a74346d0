/*
 * Pins how passwords are hashed and checked in two text forms: a marked one that spells out its
 * iteration count, and a compact one that packs the cost into one character. Fixed strings with
 * known passwords show that stored hashes stay readable, while fresh hashes from both makers are
 * passed back to VerifyPassword. A table of damaged strings then shows that malformed input is
 * refused by the form checks and by verification alike. The parameterized suites run one body over
 * each table, so a new case is a new table row.
 */
#include "platform/sec/password_hash.hpp"

#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Known derivations (computed independently) pin the algorithm and both layouts.
struct KnownHash {
    std::string name;
    std::string stored;
    std::string password;
};

// The character after "$p" is the cost in thousands, so the compact row uses 2000 iterations. The
// second password ends in the single byte 0xE9, which pins that passwords are hashed as raw bytes
// with no conversion to UTF-8.
const std::vector<KnownHash> kKnown = {
    {"marked_standard_vector", "$pbkdf2-sha256$4096$c2FsdA$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o",
     "password"},
    {"marked_eight_bit_text",
     "$pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw$gIysF2h3saOAlZQubR+Ei48BJV1rvmB0E6Zw1vGf1us", "caf\xe9"},
    {"compact", "$p2AQIDBAUGGRH7ZsbK7zQTuTjOB6kW", "sesame"},
};

class KnownHashTest : public testing::TestWithParam<KnownHash> {};

// The wrong passwords are near misses: one character more, one fewer, and none. Passwords in the
// table must not be empty, or the last two checks would try the right password and fail.
TEST_P(KnownHashTest, RightPasswordOnlyIsAccepted) {
    const auto& c = GetParam();
    EXPECT_TRUE(sec::IsPasswordHash(c.stored));
    EXPECT_TRUE(sec::VerifyPassword(c.password, c.stored));
    EXPECT_FALSE(sec::VerifyPassword(c.password + "x", c.stored));
    EXPECT_FALSE(sec::VerifyPassword(c.password.substr(0, c.password.size() - 1), c.stored));
    EXPECT_FALSE(sec::VerifyPassword("", c.stored));
}

INSTANTIATE_TEST_SUITE_P(PasswordHash, KnownHashTest, testing::ValuesIn(kKnown), vxtest::ParamName());

struct Form {
    std::string name;
    // Both makers must keep this exact signature, password and then iterations, to be stored in
    // the table below.
    std::string (*hash)(std::string_view, int);
};

const std::vector<Form> kForms = {{"marked", sec::HashPassword}, {"compact", sec::HashPasswordCompact}};

class NewHashTest : public testing::TestWithParam<Form> {};

TEST_P(NewHashTest, VerifiesRightAndRefusesWrong) {
    // The 200-character password is longer than SHA-256's 64-byte block, where HMAC hashes the key
    // before using it. The one with a NUL needs its length of 10 given, as the string would
    // otherwise end after "nul".
    const std::vector<std::string> passwords = {
        "", "a", "secret", std::string(200, 'z'), "blank inside", std::string("nul\0inside", 10), "\xff\x80"};
    for (const auto& password : passwords) {
        const std::string stored = GetParam().hash(password, 1000);
        EXPECT_TRUE(sec::VerifyPassword(password, stored)) << stored;
        EXPECT_FALSE(sec::VerifyPassword(password + "!", stored)) << stored;
    }
    // A password that differs only after a NUL is another password.
    EXPECT_FALSE(sec::VerifyPassword(std::string("nul\0other", 9),
                                     GetParam().hash(std::string("nul\0inside", 10), 1000)));
}

// Equal passwords and equal costs leave the salt as the one thing that can make the two strings
// differ. Both must still verify, so the salt has to be carried in the text.
TEST_P(NewHashTest, EachHashHasItsOwnSalt) {
    const std::string first = GetParam().hash("same", 1000);
    const std::string second = GetParam().hash("same", 1000);
    EXPECT_NE(first, second);
    EXPECT_TRUE(sec::VerifyPassword("same", first));
    EXPECT_TRUE(sec::VerifyPassword("same", second));
}

TEST_P(NewHashTest, TextPassesThroughFieldsAndMessagesUnchanged) {
    const std::string stored = GetParam().hash("pw", 1000);
    // Bytes from 0x80 up fail one of the two limits whether char is signed (negative, so below a
    // blank) or unsigned (above 127).
    for (char ch : stored) {
        EXPECT_GT(ch, ' ') << stored;
        EXPECT_LT(ch, 127) << stored;
        EXPECT_EQ(std::string("~!:|").find(ch), std::string::npos) << stored;
    }
}

INSTANTIATE_TEST_SUITE_P(PasswordHash, NewHashTest, testing::ValuesIn(kForms), vxtest::ParamName());

TEST(PasswordHash, CompactFormFitsThirtyTwoCharacters) {
    const std::string stored = sec::HashPasswordCompact("a rather long password of many words", 12000);
    EXPECT_EQ(stored.size(), sec::CompactPasswordHashLength);
    EXPECT_LE(stored.size(), 32u);
    EXPECT_TRUE(sec::IsCompactPasswordHash(stored));
    // Cost digits go on from 9 to capital letters: A is 10, B is 11, C is 12.
    EXPECT_EQ(stored.substr(0, 3), "$pC"); // 12 thousand iterations
}

// The cost is rounded to the nearest thousand and kept at 1 or more: 1499 gives 1, 1500 gives 2,
// and 1 gives 1 where rounding alone would give 0, a digit the damaged table shows as refused.
TEST(PasswordHash, CompactCostIsKeptWithinItsDigits) {
    EXPECT_EQ(sec::HashPasswordCompact("x", 1).substr(0, 3), "$p1");
    EXPECT_EQ(sec::HashPasswordCompact("x", 1499).substr(0, 3), "$p1");
    EXPECT_EQ(sec::HashPasswordCompact("x", 1500).substr(0, 3), "$p2");
}

TEST(PasswordHash, MarkedFormNamesItsIterations) {
    const std::string stored = sec::HashPassword("x", 1234);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The closing '$' makes sure that 1234 is the whole number, stored without rounding.
    EXPECT_EQ(stored.rfind("$pbkdf2-sha256$1234$", 0), 0u) << stored;
    EXPECT_FALSE(sec::IsCompactPasswordHash(stored));
    EXPECT_TRUE(sec::IsPasswordHash(stored));
}

struct Damaged {
    std::string name;
    std::string stored;
};

// These repeat two rows of the known table, whose passwords are "password" and "sesame". They must
// stand above kDamaged, which builds rows from them during the same in-order initialization.
const std::string kGoodMarked = "$pbkdf2-sha256$4096$c2FsdA$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o";
const std::string kGoodCompact = "$p2AQIDBAUGGRH7ZsbK7zQTuTjOB6kW";

// Works on its own copy, so the good strings stay intact. The position must lie inside the text,
// and the length doesn't change.
std::string Flip(std::string text, std::size_t at, char to) {
    text[at] = to;
    return text;
}

// Most rows spoil one thing in a good string. For "leftover bits set", 43 characters of 6 bits
// carry 258 bits for a 256-bit hash, so the last two must be zero: 'o' is 40 (101000), while 'p'
// is 41 (101001) and sets one. The good compact string has 31 characters, so its length rows are
// one short and one long.
const std::vector<Damaged> kDamaged = {
    {"empty", ""},
    {"plain password", "password"},
    {"marked prefix only", "$pbkdf2-sha256$"},
    {"other algorithm", "$pbkdf2-sha1$4096$c2FsdA$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o"},
    {"no hash part", "$pbkdf2-sha256$4096$c2FsdA"},
    {"zero iterations", "$pbkdf2-sha256$0$c2FsdA$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o"},
    {"leading zero", "$pbkdf2-sha256$04096$c2FsdA$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o"},
    {"negative iterations", "$pbkdf2-sha256$-1$c2FsdA$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o"},
    {"iterations beyond any sane cost",
     "$pbkdf2-sha256$99999999$c2FsdA$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o"},
    {"iterations overflow",
     "$pbkdf2-sha256$99999999999999999999$c2FsdA$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o"},
    {"iterations not a number", "$pbkdf2-sha256$4k$c2FsdA$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o"},
    {"empty salt", "$pbkdf2-sha256$4096$$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o"},
    {"padded salt", "$pbkdf2-sha256$4096$c2FsdA==$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o"},
    {"short hash", "$pbkdf2-sha256$4096$c2FsdA$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0"},
    {"long hash", "$pbkdf2-sha256$4096$c2FsdA$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0oAAAA"},
    {"character outside the alphabet", Flip(kGoodMarked, kGoodMarked.size() - 3, '*')},
    {"leftover bits set", Flip(kGoodMarked, kGoodMarked.size() - 1, 'p')},
    {"trailing blank", kGoodMarked + " "},
    {"extra field", kGoodMarked + "$"},
    {"compact too short", kGoodCompact.substr(0, 30)},
    {"compact too long", kGoodCompact + "A"},
    {"compact cost zero", Flip(kGoodCompact, 2, '0')},
    {"compact cost lower case", Flip(kGoodCompact, 2, 'a')},
    {"compact bad character", Flip(kGoodCompact, 10, '~')},
};

class DamagedHashTest : public testing::TestWithParam<Damaged> {};

TEST_P(DamagedHashTest, IsRefusedWithoutThrowing) {
    const auto& c = GetParam();
    EXPECT_FALSE(sec::IsPasswordHash(c.stored));
    EXPECT_FALSE(sec::IsCompactPasswordHash(c.stored));
    EXPECT_NO_THROW(EXPECT_FALSE(sec::VerifyPassword("password", c.stored)));
    EXPECT_FALSE(sec::VerifyPassword("sesame", c.stored));
    // A stored text must not be accepted as its own password. The rows "empty" and "plain
    // password" would pass if verification ever fell back to comparing the two texts.
    EXPECT_FALSE(sec::VerifyPassword(c.stored, c.stored));
}

// These case names contain blanks, which GoogleTest doesn't allow in test names, hence
// SafeParamName here.
INSTANTIATE_TEST_SUITE_P(PasswordHash, DamagedHashTest, testing::ValuesIn(kDamaged), vxtest::SafeParamName());

TEST(PasswordHash, ChangedHashCharacterIsAWrongPassword) {
    // Still well formed, so only the comparison can refuse it.
    const std::string changed = Flip(kGoodMarked, kGoodMarked.size() - 5, 'A');
    // Position size - 5 holds 'q', so 'A' is a real change, and it lies before the last character
    // with its spare bits. This check proves that the refusal below comes from the hash comparison
    // and not from the form check.
    ASSERT_TRUE(sec::IsPasswordHash(changed));
    EXPECT_FALSE(sec::VerifyPassword("password", changed));
}

} // namespace
