// The password manager's records: a new database and entry, unique titles,
// column texts, the URL from the template, the entry order and sorting, and
// the validator.
#include "passwords/vaultbook/vaultrecords.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Gives the keys in their stored order, so a comparison fixes the layout as well as the set of
// keys.
std::vector<uint16_t> Keys(const CParamList& list)
{
    std::vector<uint16_t> keys;
    for (int i = 0; i < list.GetCount(); ++i)
        keys.push_back(list.GetAt(i)->GetKey());
    return keys;
}

std::vector<std::string> Titles(const VaultDatabase& db)
{
    CTextBufArray texts;
    // Reads the titles in table order, which lets the sorting test compare the result directly.
    db.GetColumnTexts(texts, VAULTENTRYKEY_TITLE);
    std::vector<std::string> out;
    for (int i = 0; i < texts.GetCount(); ++i)
        out.push_back(texts.ElementAt(i)->GetText());
    return out;
}

VaultEntry Entry(const char* title, uint8_t type = VAULTENTRY_PASSWORD, const char* notes = "")
{
    VaultEntry e(title, "pw");
    e.SetByte(VAULTENTRYKEY_TYPE, type);
    e.SetString(VAULTENTRYKEY_NOTES, notes);
    return e;
}

VaultEntry UrlEntry(const char* url, const char* user, const char* password)
{
    VaultEntry e("t", password);
    e.SetString(VAULTENTRYKEY_URL, url);
    // A null user leaves the user name key out altogether, which is not the same as an empty name:
    // without the key the URL comes out empty.
    if (user)
        e.SetString(VAULTENTRYKEY_USERNAME, user);
    return e;
}

std::string Url(const char* url, const char* user, const char* password)
{
    return VaultEntryUrl(UrlEntry(url, user, password)).GetText();
}

} // namespace

TEST(VaultDatabase, NewDatabaseIsAnEmptyValidTableWithItsMarker)
{
    VaultDatabase db;
    // ValidatorCases removes keys by position and relies on this order: position 0 is the marker,
    // position 2 the entries.
    EXPECT_EQ(Keys(db), (std::vector<uint16_t>{1, 10, 100, 50, 51, 70}));
    EXPECT_TRUE(db.GetString(VAULTDBKEY_MARKER).IsEqual("PasswordDatabase"));
    EXPECT_EQ(db.GetByte(VAULTDBKEY_UNIQUE), 1);
    // The default 9 tells a stored 0 from a missing key.
    EXPECT_EQ(db.GetByte(VAULTDBKEY_MODIFIED, 9), 0);
    EXPECT_EQ(db.GetRowCount(), 0);
    EXPECT_EQ(IsValidVaultDatabase(db), 1);

    VaultEntry e("Bank", "secret");
    // Gives the table a row, so that Init has something to discard.
    db.AddRow(e);
    db.Init();
    EXPECT_EQ(db.GetRowCount(), 0) << "re-initialising empties it";
    EXPECT_EQ(Keys(db), (std::vector<uint16_t>{1, 10, 100, 50, 51, 70}));
}

TEST(VaultDatabase, ValidatorCases)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough, since none of the lambdas captures anything.
        void (*spoil)(VaultDatabase&);
        int valid;
    } cases[] = {
        {"as made", [](VaultDatabase&) {}, 1},
        {"with entries",
         [](VaultDatabase& d) {
             VaultEntry e("a", "b");
             d.AddRow(e);
         },
         1},
        {"marker differs in case", [](VaultDatabase& d) { d.SetString(VAULTDBKEY_MARKER, "passworddatabase"); }, 0},
        {"the table base's marker", [](VaultDatabase& d) { d.SetString(VAULTDBKEY_MARKER, "ID"); }, 0},
        {"marker missing", [](VaultDatabase& d) { d.RemoveAt(0); }, 0},
        {"marker not a text", [](VaultDatabase& d) { d.SetInt(VAULTDBKEY_MARKER, 1); }, 0},
        {"entries key holds a text", [](VaultDatabase& d) { d.SetString(VAULTDBKEY_ENTRIES, "x"); }, 0},
        {"entries key missing", [](VaultDatabase& d) { d.RemoveAt(2); }, 0},
        {"an entry that is no list",
         [](VaultDatabase& d) {
             // AddRow takes a VaultEntry, so a table with a text among its entries has to be put
             // together by hand and stored under the entries key.
             CParamList entries;
             entries.Add(VaultEntry("ok", ""));
             CParamValue text;
             text.SetString("not an entry");
             entries.Add(text);
             d.SetValue(VAULTDBKEY_ENTRIES, entries);
         },
         0},
        {"not a list", [](VaultDatabase& d) { d.SetType(PARAM_BLOB); }, 0},
    };
    for (const Case& c : cases) {
        // Each case spoils a fresh database, so no damage carries over to the next.
        VaultDatabase db;
        c.spoil(db);
        EXPECT_EQ(IsValidVaultDatabase(db), c.valid) << c.what;
    }
    // An entry's own keys are not examined.
    VaultDatabase db;
    // A list holding nothing but key 5 passes as an entry, because the validator asks only that
    // each entry be a list.
    CParamList odd;
    odd.SetInt(5, 5);
    CParamList entries;
    entries.Add(odd);
    db.SetValue(VAULTDBKEY_ENTRIES, entries);
    EXPECT_EQ(IsValidVaultDatabase(db), 1);
}

TEST(VaultDatabase, AddedTitlesAreMadeUnique)
{
    VaultDatabase db;
    VaultEntry mail("Mail", "1"), mail2("Mail (2)", "2"), again("Mail", "3"), other("MAIL", "4");
    db.AddRow(mail);
    db.AddRow(mail2);
    // Clears the mark left by the first two additions, so the 1 checked below comes from the later
    // ones.
    db.SetModified(0);
    db.AddRow(again);
    db.AddRow(other);
    // The second "Mail" finds "Mail" and "Mail (2)" taken and ends as "Mail (2) (2)". "MAIL" keeps
    // its title, so uniqueness minds letter case although the sort order does not.
    EXPECT_EQ(Titles(db), (std::vector<std::string>{"Mail", "Mail (2)", "Mail (2) (2)", "MAIL"}));
    EXPECT_EQ(db.GetByte(VAULTDBKEY_MODIFIED), 1);
    EXPECT_EQ(IsValidVaultDatabase(db), 1);
}

TEST(VaultEntry, NewEntriesAndMissingKeys)
{
    VaultEntry fresh;
    EXPECT_EQ(Keys(fresh), (std::vector<uint16_t>{10, 1, 101, 200}));
    // The type is stored as a byte, the form in which the tests read and write it.
    EXPECT_EQ(fresh.FindItem(VAULTENTRYKEY_TYPE)->GetType(), PARAM_BYTE);
    VaultEntry made("Bank", "s3cret");
    EXPECT_EQ(Keys(made), (std::vector<uint16_t>{10, 1, 101, 200}));
    CTextBuf out;
    EXPECT_TRUE(made.GetTitle(out).IsEqual("Bank"));
    EXPECT_TRUE(VaultEntryPassword(made).IsEqual("s3cret"));
    EXPECT_EQ(made.GetIcon(), 0);
    EXPECT_EQ(ValidateVaultEntry(made), 1);

    CParamList bare; // an entry written by someone else, with nothing in it
    // An entry without a type counts as a password entry, and missing texts read as empty instead
    // of failing.
    EXPECT_EQ(VaultEntryTypeOf(bare), VAULTENTRY_PASSWORD);
    EXPECT_TRUE(VaultEntryText(bare, VAULTENTRYKEY_USERNAME).IsEqual(""));
    EXPECT_TRUE(VaultEntryUrl(bare).IsEqual(""));
    bare.SetByte(VAULTENTRYKEY_TYPE, VAULTENTRY_KEY);
    EXPECT_EQ(VaultEntryTypeOf(bare), VAULTENTRY_KEY);
}

TEST(VaultEntry, ColumnTexts)
{
    VaultEntry e("Title", "pass");
    e.SetString(VAULTENTRYKEY_NOTES, "line one\r\nline two\nthree\r");
    // Starts with a text, so a column that has none must clear the buffer rather than leave it
    // alone.
    CTextBuf out("x");
    EXPECT_TRUE(e.GetColumnText(out, 1).IsEqual("pass"));
    // Each carriage return and each line feed becomes one blank: two for the pair, one for a lone
    // character, also at the end.
    EXPECT_TRUE(e.GetColumnText(out, 2).IsEqual("line one  line two three "));
    // Only columns 1 and 2 have texts here; the title is not among them.
    EXPECT_TRUE(e.GetColumnText(out, 0).IsEqual(""));
    EXPECT_TRUE(e.GetColumnText(out, 3).IsEqual(""));
    EXPECT_TRUE(e.GetString(VAULTENTRYKEY_NOTES).IsEqual("line one\r\nline two\nthree\r"))
        << "the stored notes keep their line breaks";
}

TEST(VaultEntry, UrlFromTheTemplate)
{
    // The placeholders are replaced in separate passes, the user name before the PIN. "*USERNAME*"
    // with the name "a*PIN*b" first becomes "a*PIN*b", and the PIN pass then puts in the password
    // "pw", giving "apwb".
    struct Case {
        const char *url, *user, *password, *expected;
    } cases[] = {
        {"http://x/?u=*USERNAME*&p=*PASSWORD*", "ann", "pw", "http://x/?u=ann&p=pw"},
        {"*PIN**PIN*", "", "12", "1212"},
        {"*USERNAME*", "a*PIN*b", "pw", "apwb"},          // the PIN pass runs over the user name
        {"*PASSWORD*", "", "x*PASSWORD*y", "x*PASSWORD*y"}, // a pass never searches its own insertion
        {"*USERNAME*", "*USERNAME*", "p", "*USERNAME*"},
        {"*password* *Pin*", "u", "p", "*password* *Pin*"}, // case-sensitive
        {"*USERNAME*", nullptr, "p", ""},                    // no user name: empty
        {"plain", "u", "p", "plain"},
        {"", "u", "p", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Url(c.url, c.user, c.password), c.expected) << c.url;
}

TEST(VaultEntry, BrowserAddressEscapesTheInsertedTextsAndItsDisplayHidesThePassword)
{
    // Letters, digits and these four marks are the unreserved characters of a URL and pass
    // unchanged.
    EXPECT_EQ(EscapeUrlComponent("aZ09-._~").GetText(), std::string("aZ09-._~"));
    // Everything else becomes a percent sign and two upper-case hex digits, one byte at a time. A
    // blank gives %20, not a plus sign.
    EXPECT_EQ(EscapeUrlComponent("a b&c=d/e?f#g%*\xe9").GetText(),
              std::string("a%20b%26c%3Dd%2Fe%3Ff%23g%25%2A%E9"));
    EXPECT_EQ(EscapeUrlComponent(nullptr).GetText(), std::string(""));

    // The display form puts eight asterisks for the password whatever its length: "p&q=1" and "12"
    // look alike. An empty password leaves nothing to hide and gives no asterisks.
    struct Case {
        const char *url, *user, *password, *browser, *display;
    } cases[] = {
        {"https://x/?u=*USERNAME*&p=*PASSWORD*", "ann lee", "p&q=1", "https://x/?u=ann%20lee&p=p%26q%3D1",
         "https://x/?u=ann%20lee&p=********"},
        // The template's own characters stay as they are.
        {"https://x/a b?*PIN*", "u", "12", "https://x/a b?12", "https://x/a b?********"},
        // An inserted user name is no placeholder for the later passes.
        {"*USERNAME*", "a*PIN*b", "pw", "a%2APIN%2Ab", "a%2APIN%2Ab"},
        {"*PIN*PASSWORD*", "", "pw", "pwPASSWORD*", "********PASSWORD*"},
        {"https://x/?p=*PASSWORD*", "u", "", "https://x/?p=", "https://x/?p="},
        {"", "u", "p", "", ""},
    };
    for (const Case& c : cases) {
        // Escaping also turns an inserted "*" into %2A, so a user name such as "a*PIN*b" can no
        // longer form a placeholder by the time the PIN pass runs.
        const VaultEntry e = UrlEntry(c.url, c.user, c.password);
        EXPECT_EQ(VaultEntryBrowserUrl(e).GetText(), std::string(c.browser)) << c.url;
        EXPECT_EQ(VaultEntryDisplayUrl(e).GetText(), std::string(c.display)) << c.url;
    }
    // The plain form of the template keeps its own rules.
    EXPECT_EQ(Url("*USERNAME*", "a*PIN*b", "pw"), "apwb");
}

TEST(VaultEntry, EntryOrderAndSort)
{
    struct Case {
        VaultEntry a, b;
        // Only the sign of the comparison matters, so results are reduced to -1, 0 or 1 before
        // they are checked.
        int sign;
        const char* what;
    } cases[] = {
        {Entry("apple"), Entry("Banana"), -1, "titles without regard to case"},
        {Entry("Same"), Entry("same"), -1, "equal but for case: the whole lists decide"},
        {Entry("T", VAULTENTRY_KEY), Entry("T", VAULTENTRY_PASSWORD), -1, "key entries first"},
        {Entry("T", 0, "Alpha"), Entry("T", 0, "beta"), -1, "then the notes"},
        {Entry("T", 0, "n"), Entry("T", 0, "n"), 0, "equal"},
    };
    for (const Case& c : cases) {
        int r = CompareVaultEntries(&c.a, &c.b);
        int sign = r < 0 ? -1 : (r > 0 ? 1 : 0);
        EXPECT_EQ(sign, c.sign) << c.what;
        // Swapping the arguments must reverse the sign; a sort gives no dependable order with a
        // comparison that contradicts itself.
        int back = CompareVaultEntries(&c.b, &c.a);
        EXPECT_EQ(back < 0 ? -1 : (back > 0 ? 1 : 0), -sign) << c.what;
    }
    // Equal titles, types and notes: the whole lists decide.
    VaultEntry p1("T", "aaa"), p2("T", "bbb");
    EXPECT_LT(CompareVaultEntries(&p1, &p2), 0);

    VaultDatabase db;
    // "Alpha" and "alpha" tie on the title without case, so the type decides and the key entry
    // "alpha" must come first.
    VaultEntry e1 = Entry("beta"), e2 = Entry("Alpha"), e3 = Entry("alpha", VAULTENTRY_KEY),
               e4 = Entry("Gamma");
    for (VaultEntry* e : {&e1, &e2, &e3, &e4})
        db.AddRow(*e);
    db.Sort();
    EXPECT_EQ(Titles(db), (std::vector<std::string>{"alpha", "Alpha", "beta", "Gamma"}));
    CParamList rows;
    db.GetRows(rows);
    // Confirms that the first row is the key entry, type and all, and not just a matching title.
    EXPECT_EQ(VaultEntryTypeOf(*rows.GetAt(0)), VAULTENTRY_KEY);
}
