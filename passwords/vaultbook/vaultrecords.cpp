// The password manager's records (see vaultrecords.h).
#include "passwords/vaultbook/vaultrecords.h"

const char kVaultDatabaseMarker[] = "PasswordDatabase";

namespace {

// A borrowing view of a list value, so that an item of a list is read in
// place.
CParamList View(const CParamValue& list)
{
    CParamList view;
    if (list.GetType() == PARAM_LIST)
        view.BorrowItems(list);
    return view;
}

} // namespace

// ---- VaultDatabase -----------------------------------------------------------------

VaultDatabase::VaultDatabase() { VaultDatabase::Init(); }

VaultDatabase& VaultDatabase::operator=(const VaultDatabase& src)
{
    AssignFrom(src);
    return *this;
}

VaultDatabase& VaultDatabase::operator=(const CParamValue& src)
{
    AssignFrom(src);
    return *this;
}

void VaultDatabase::Init()
{
    CParamTable::Init();
    SetString(VAULTDBKEY_MARKER, kVaultDatabaseMarker);
    SetByte(VAULTDBKEY_UNIQUE, 1);
}

void VaultDatabase::Sort()
{
    SetCompare(&CompareVaultEntries);
    CParamTable::Sort();
}

// ---- VaultEntry --------------------------------------------------------------------

VaultEntry::VaultEntry() { VaultEntry::Init(); }

VaultEntry::VaultEntry(const char* title, const char* password)
{
    VaultEntry::Init();
    SetByte(VAULTENTRYKEY_TYPE, VAULTENTRY_PASSWORD);
    SetString(VAULTENTRYKEY_TITLE, title);
    SetString(VAULTENTRYKEY_NOTES, "");
    SetString(VAULTENTRYKEY_PASSWORD, password);
}

VaultEntry& VaultEntry::operator=(const CParamValue& src)
{
    AssignFrom(src);
    return *this;
}

void VaultEntry::Init()
{
    CParamList::Init();
    SetByte(VAULTENTRYKEY_TYPE, VAULTENTRY_PASSWORD);
    SetString(VAULTENTRYKEY_TITLE, "");
    SetString(VAULTENTRYKEY_NOTES, "");
    SetString(VAULTENTRYKEY_PASSWORD, "");
}

void VaultEntry::OnChange() {}

CTextBuf& VaultEntry::GetTitle(CTextBuf& out) const
{
    out = GetString(VAULTENTRYKEY_TITLE);
    return out;
}

int VaultEntry::GetIcon() const { return 0; }

CTextBuf& VaultEntry::GetColumnText(CTextBuf& out, int column) const
{
    switch (column) {
    case 1:
        out = GetString(VAULTENTRYKEY_PASSWORD);
        break;
    case 2:
        out = GetString(VAULTENTRYKEY_NOTES);
        out.Replace('\r', ' ');
        out.Replace('\n', ' ');
        break;
    default:
        out = "";
        break;
    }
    return out;
}

// ---- entry operations ----------------------------------------------------------------

CTextBuf VaultEntryText(const CParamValue& entry, uint16_t key)
{
    return View(entry).GetString(key);
}

CTextBuf VaultEntryPassword(const CParamValue& entry)
{
    return VaultEntryText(entry, VAULTENTRYKEY_PASSWORD);
}

uint8_t VaultEntryTypeOf(const CParamValue& entry)
{
    return View(entry).GetByte(VAULTENTRYKEY_TYPE, VAULTENTRY_PASSWORD);
}

int ValidateVaultEntry(const CParamValue&) { return 1; }

CTextBuf VaultEntryUrl(const CParamValue& entry)
{
    const CParamList view = View(entry);
    CTextBuf url = view.GetString(VAULTENTRYKEY_URL);
    const CTextBuf user = view.GetString(VAULTENTRYKEY_USERNAME);
    const CTextBuf password = view.GetString(VAULTENTRYKEY_PASSWORD);
    url.ReplaceText("*USERNAME*", user.GetText());
    url.ReplaceText("*PIN*", password.GetText());
    url.ReplaceText("*PASSWORD*", password.GetText());
    return url;
}

namespace {

// The three passes over the template with the texts given for the user name
// and for the password.
CTextBuf FillTemplate(const CParamValue& entry, const char* user, const char* password)
{
    CTextBuf url = View(entry).GetString(VAULTENTRYKEY_URL);
    url.ReplaceText("*USERNAME*", user);
    url.ReplaceText("*PIN*", password);
    url.ReplaceText("*PASSWORD*", password);
    return url;
}

// Stands for the password while the display address is built: a byte that
// the escaped texts never hold.
const char kPasswordPlace[] = "\x01";
const char kPasswordMask[] = "********";

} // namespace

CTextBuf EscapeUrlComponent(const char* text)
{
    static const char kHex[] = "0123456789ABCDEF";
    CTextBuf out("");
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
        const unsigned char c = *p;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

CTextBuf VaultEntryBrowserUrl(const CParamValue& entry)
{
    const CParamList view = View(entry);
    const CTextBuf user = EscapeUrlComponent(view.GetString(VAULTENTRYKEY_USERNAME).GetText());
    const CTextBuf password = EscapeUrlComponent(view.GetString(VAULTENTRYKEY_PASSWORD).GetText());
    return FillTemplate(entry, user.GetText(), password.GetText());
}

CTextBuf VaultEntryDisplayUrl(const CParamValue& entry)
{
    const CParamList view = View(entry);
    const CTextBuf user = EscapeUrlComponent(view.GetString(VAULTENTRYKEY_USERNAME).GetText());
    const bool hasPassword = !view.GetString(VAULTENTRYKEY_PASSWORD).IsEmpty();
    CTextBuf url = FillTemplate(entry, user.GetText(), hasPassword ? kPasswordPlace : "");
    if (hasPassword)
        url.ReplaceText(kPasswordPlace, kPasswordMask);
    return url;
}

int CompareVaultEntries(const CParamValue* a, const CParamValue* b)
{
    const CParamList va = View(*a);
    const CParamList vb = View(*b);
    CTextBuf ta = va.GetString(VAULTENTRYKEY_TITLE);
    CTextBuf tb = vb.GetString(VAULTENTRYKEY_TITLE);
    int r = ta.CompareNoCase(tb.GetText());
    if (r)
        return r;
    const int typeA = va.GetByte(VAULTENTRYKEY_TYPE, VAULTENTRY_PASSWORD);
    const int typeB = vb.GetByte(VAULTENTRYKEY_TYPE, VAULTENTRY_PASSWORD);
    if (typeA != typeB)
        return typeB - typeA; // key entries before password entries
    CTextBuf na = va.GetString(VAULTENTRYKEY_NOTES);
    r = na.CompareNoCase(vb.GetString(VAULTENTRYKEY_NOTES).GetText());
    if (r)
        return r;
    return CompareParamValues(a, b);
}

int IsValidVaultDatabase(const CParamValue& value)
{
    if (value.GetType() != PARAM_LIST || !value.GetArray())
        return 0;
    const CParamList view = View(value);
    const CParamValue* entries = view.FindItem(VAULTDBKEY_ENTRIES);
    if (!entries || entries->GetType() != PARAM_LIST || !entries->GetArray())
        return 0;
    const CParamValue* marker = view.FindItem(VAULTDBKEY_MARKER);
    if (!marker || marker->GetType() != PARAM_TEXT || !CTextBuf(marker->GetText()).IsEqual(kVaultDatabaseMarker))
        return 0;
    const CParamValueArray* items = entries->GetArray();
    for (int i = 0; i < items->m_nCount; ++i) {
        if (items->m_pItems[i].GetType() != PARAM_LIST)
            return 0;
    }
    return 1;
}
