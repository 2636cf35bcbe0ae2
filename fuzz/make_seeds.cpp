// Writes the seed inputs of the sealed ways of the container, archive-chain
// and key-agreement targets, and the sealed messages of the sealed message
// and Base64 targets, and the order definitions of the order definition
// target, into a corpus folder (fuzz/corpus):
//
//   make_fuzz_seeds fuzz/corpus
//
// The block streams are made by the container's own writer from a small
// folder, so a seed is what a real container holds behind its cipher; the
// targets seal them again for every run. Two seeds keep the hostile inputs
// that once planted a file from the clear header and made folder creation
// run out of memory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/filetools.h"
#include "common/paramfile.h"
#include "containers/kapsel/container.h"
#include "containers/kapsel/containerservices.h"
#include "containers/kapsel/containerstreams.h"
#include "orders/cartwise/orderdef.h"
#include "privacy/postcloak/sealedmessage.h"
#include "security/cipher/dh.h"
#include "testing/memparamarchive.h"
#include "testing/sealedservices.h"
#include "testing/tempfolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string g_corpus;

void Seed(const std::string& target, const std::string& name, uint8_t mode, const Bytes& options,
          const Bytes& rest)
{
    Bytes all;
    all.push_back(mode);
    all.insert(all.end(), options.begin(), options.end());
    all.insert(all.end(), rest.begin(), rest.end());
    const std::string path = g_corpus + "/" + target + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(all.data(), 1, all.size(), f) != all.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    std::printf("%s (%zu bytes)\n", path.c_str(), all.size());
}

Bytes U16(uint32_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }

Bytes U32(uint32_t v)
{
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

Bytes Cat(const Bytes& a, const Bytes& b)
{
    Bytes r = a;
    r.insert(r.end(), b.begin(), b.end());
    return r;
}

// The block stream of content with files under base.
Bytes BlockStream(ContainerServices& services, CParamList& content, const char* base,
                  uint8_t method)
{
    ParamArchiveTarget target = {base, nullptr, 0};
    CMemParamArchive mem;
    mem.OpenWrite(&target);
    CContainerBlockStream block(services);
    if (block.Open(&mem, method) != 0)
        std::exit(1);
    PrepareContentEntries(content, base);
    WriteContentValue(block, content);
    if (block.Flush() != 0)
        std::exit(1);
    block.Close();
    return mem.Bytes();
}

void AddEntry(CParamList& listing, const char* folder, const char* name, uint8_t kind)
{
    CParamFile f;
    f.Set(folder, name, kind);
    listing.AddFile(f);
}

// A listing as the container object builds it, and the random blob.
CParamList FolderContent()
{
    CParamList listing;
    AddEntry(listing, "sub/", "", PARAMFILE_ISFOLDER);
    AddEntry(listing, "sub/", "a.txt", PARAMFILE_ISFILE);
    AddEntry(listing, "", "b.bin", PARAMFILE_ISFILE);
    AddEntry(listing, "", "empty.txt", PARAMFILE_ISFILE);
    CParamList content;
    content.SetValue(200, listing);
    const uint8_t random[32] = {7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5, 9, 0, 4, 5, 2,
                                3, 5, 3, 6, 0, 2, 8, 7, 4, 7, 1, 3, 5, 2, 6, 6};
    CParamValue blob;
    blob.SetData(random, sizeof random);
    content.SetValue(666, blob);
    return content;
}

// Plain values only, for the chain (its reads have no base folder).
CParamList ValueContent()
{
    CParamList content, inner;
    content.SetString(1, "a text value");
    content.SetInt(2, -7);
    inner.SetByte(3, 9);
    inner.SetString(4, std::string(300, 'v').c_str());
    content.SetValue(5, inner);
    return content;
}

void ContainerSeeds(ContainerServices& services, const CTempFolder& tmp)
{
    const std::string base = tmp.Folder("base");
    tmp.File("base/sub/a.txt", "the first file, in a folder\n");
    std::string b;
    for (int i = 0; i < 3000; ++i)
        b += static_cast<char>((i * 7919) >> 3);
    tmp.File("base/b.bin", b);
    tmp.File("base/empty.txt", "");

    CParamList c1 = FolderContent(), c0 = FolderContent();
    const Bytes zlib = BlockStream(services, c1, base.c_str(), COMPRESSION_ZLIB);
    const Bytes stored = BlockStream(services, c0, base.c_str(), COMPRESSION_STORED);
    // Sealed container files: bit 3 method 1, bit 4 AES, bit 5 size key and sink.
    Seed("container", "sealed-aes-zlib", 0x02 | 0x08 | 0x10, U16(0), zlib);
    Seed("container", "sealed-blowfish-stored-progress", 0x02 | 0x20, U16(7), stored);
    Seed("container", "sealed-aes-stored-cut", 0x02 | 0x10, U16(256), stored);
    // Out of a carrier: Blowfish and method 1 always.
    Seed("container", "carrier-zlib", 0x03, U16(0), zlib);
    Seed("container", "carrier-zlib-progress-cut", 0x03 | 0x10, U16(13), zlib);
    Seed("container", "carrier-iv-five-bytes", 0x03 | 0x08, U16(5), zlib);

    // The expansion of the compression object: a zlib stream, and stored.
    const std::string prose = "words that repeat, words that repeat, words that repeat again\n";
    std::string long_prose;
    for (int i = 0; i < 40; ++i)
        long_prose += prose;
    Bytes raw(long_prose.begin(), long_prose.end());
    uint32_t n = 0;
    Bytes packed(raw.size());
    if (services.Compress(COMPRESSION_ZLIB, raw.data(), static_cast<uint32_t>(raw.size()),
                          packed.data(), static_cast<uint32_t>(packed.size()), &n) != 0)
        std::exit(1);
    packed.resize(n);
    Seed("container", "blob-zlib", 0x04 | 0x08, {}, packed);
    Seed("container", "blob-stored", 0x04, {}, raw);

    // A folder entry of twenty thousand "a/" levels (a few hundred bytes
    // once compressed).
    std::string deep;
    for (int i = 0; i < 20000; ++i)
        deep += "a/";
    CParamList listing, hostile;
    AddEntry(listing, deep.c_str(), "", PARAMFILE_ISFOLDER);
    hostile.SetValue(200, listing);
    Seed("container", "sealed-deep-folder", 0x02 | 0x08 | 0x10, U16(0),
         BlockStream(services, hostile, base.c_str(), COMPRESSION_ZLIB));

    // A container file whose clear header carries a file entry with its
    // bytes, in front of a valid data stream.
    CParamList header;
    header.SetString(CONTAINERKEY_IDENT, kContainerIdent);
    header.SetByte(CONTAINERKEY_METHOD, COMPRESSION_ZLIB);
    header.SetByte(CONTAINERKEY_ALGORITHM, 2);
    AddEntry(header, "", "b.bin", PARAMFILE_ISFILE);
    ParamArchiveTarget target = {base.c_str(), nullptr, 0};
    CMemParamArchive mem;
    mem.OpenWrite(&target);
    if (header.Serialize(mem) != 0)
        std::exit(1);
    CContainerDataStream data(services);
    const uint8_t iv[16] = {0};
    CParamList small = ValueContent();
    if (data.Open(&mem, "fuzz", iv, 16, 2, COMPRESSION_ZLIB) != 0 || small.Serialize(data) != 0 ||
        data.Flush() != 0)
        std::exit(1);
    data.Close();
    Seed("container", "file-entry-in-header", 0x00, {}, mem.Bytes());
}

void ChainSeeds(ContainerServices& services)
{
    CParamList v1 = ValueContent(), v0 = ValueContent();
    const Bytes zlib = BlockStream(services, v1, nullptr, COMPRESSION_ZLIB);
    const Bytes stored = BlockStream(services, v0, nullptr, COMPRESSION_STORED);
    // Bit 0 AES, bit 1 zlib, bit 2 size hidden, bit 3 sealed; total; cut.
    Seed("archivechain", "sealed-aes-zlib", 0x08 | 0x01 | 0x02, Cat(U32(400), U16(0)), zlib);
    Seed("archivechain", "sealed-blowfish-stored-cut", 0x08, Cat(U32(0xFFFFFFFF), U16(5)), stored);
    Seed("archivechain", "sealed-aes-stored-hidden-cut", 0x08 | 0x01 | 0x04,
         Cat(U32(1), U16(64)), stored);
}

// A number's value by the layout from its big-endian bytes.
Bytes Layout(const Bytes& bigEndian)
{
    Bytes v(bigEndian.size());
    for (size_t i = 0; i < v.size(); ++i) {
        uint8_t r = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (bigEndian[i] & (1u << bit))
                r = static_cast<uint8_t>(r | (0x80u >> bit));
        v[i] = r;
    }
    return v;
}

Bytes PrimeMinus(uint8_t k)
{
    Bytes p(DH_VALUE_SIZE);
    for (uint32_t i = 0; i < DH_VALUE_SIZE; ++i) {
        auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
        p[i] = static_cast<uint8_t>(digit(kDhPrimeHex[2 * i]) << 4 | digit(kDhPrimeHex[2 * i + 1]));
    }
    p[DH_VALUE_SIZE - 1] = static_cast<uint8_t>(p[DH_VALUE_SIZE - 1] - k); // the last byte is 0x3B
    return Layout(p);
}

void DhSeeds()
{
    // Own secrets of up to two bytes (the low-order end of the layout).
    Bytes two(DH_VALUE_SIZE, 0);
    two[DH_VALUE_SIZE - 1] = 0x40; // the value 2
    const Bytes x1 = {0x00, 0x80};   // the exponent 1
    const Bytes x = {0x5C, 0xA3};
    Bytes secret(DH_VALUE_SIZE, 0);
    secret[DH_VALUE_SIZE - 2] = 0x3E;
    secret[DH_VALUE_SIZE - 1] = 0x91;
    Bytes peer(DH_VALUE_SIZE);
    if (DhGenerate(secret.data(), secret.size(), peer.data(), nullptr) != DH_OK)
        std::exit(1);
    Seed("dhagree", "generated-peer", peer[0], Bytes(peer.begin() + 1, peer.end()), x);
    Seed("dhagree", "peer-two-exponent-one", two[0], Bytes(two.begin() + 1, two.end()), x1);
    const Bytes top = PrimeMinus(2), refused = PrimeMinus(1);
    Seed("dhagree", "peer-p-minus-2", top[0], Bytes(top.begin() + 1, top.end()), x);
    Seed("dhagree", "peer-p-minus-1", refused[0], Bytes(refused.begin() + 1, refused.end()), x);
    Seed("dhagree", "short-peer", 0x17, {0x42, 0x99, 0x03, 0x00, 0x7F}, {});
}

// Messages sealed with the target's password and vector, whole and quoted,
// for the reading way; plain texts with a damage for the sealing way; and
// the Base64 of the messages' bodies and a few short runs.
void SealedSeeds()
{
    SwitchableSealedServices services;
    services.fixedRandom = {0x31, 0x41, 0x59, 0x26, 0x53, 0x58, 0x97, 0x93};
    auto sealed = [&](const char* plain) {
        CTextBuf out;
        if (WriteSealedMessage(services, plain, "fuzz password", kSealedBeginLine, kSealedEndLine,
                               "fuzz\r\n; fuzz", out) != 0)
            std::exit(1);
        return std::string(out.GetText());
    };
    auto bytes = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    const std::string shortOne = sealed("a short text");
    const std::string longOne = sealed("A longer text\r\nover more than one line, so that the "
                                       "body runs over several lines of seventy-six.\r\n");
    std::string quoted = "Alice wrote:\r\n> ";
    for (char c : longOne) {
        quoted += c;
        if (c == '\n')
            quoted += "> ";
    }
    Seed("sealedmessage", "short", 0x00, {}, bytes(shortOne));
    Seed("sealedmessage", "long", 0x00, {}, bytes(longOne));
    Seed("sealedmessage", "quoted", 0x00, {}, bytes(quoted));
    Seed("sealedmessage", "two-messages", 0x00, {}, bytes("before\r\n" + shortOne + "\r\n" + longOne));
    // Sealing way: position, replacement, plain text.
    Seed("sealedmessage", "seal-damage-body", 0x01, Cat(U16(150), {'Q'}), bytes("plain text"));
    Seed("sealedmessage", "seal-quoted-damage-header", 0x03, Cat(U16(120), {'='}),
         bytes("a text\r\nwith two lines"));

    Seed("base64", "vectors", 0x5A, {}, bytes("m9vYmFyZm9vYg==Zg=="));
    Seed("base64", "body", 'M', {}, bytes(shortOne.substr(shortOne.find("M01=") + 1, 120)));
    Seed("base64", "foreign", '*', {}, bytes("ab\r\ncd> ef|==\t\xff\x00xyz"));
}

} // namespace

// ---- order definitions --------------------------------------------------------

void WriteSeedFile(const std::string& target, const std::string& name, const Bytes& bytes)
{
    const std::string path = g_corpus + "/" + target + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
}

// A small definition written field by field, so that the vendor record and
// the welcome text can take the forms the document's writer never makes.
template <class Vendor, class Welcome>
Bytes HandDefinition(Vendor vendor, Welcome welcome)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        COrderArchive a(ar);
        a.WriteString(kDefinitionIdentification);
        a.WriteWord(1);
        a.WriteWord(0);
        a.WriteDword(0);
        a.WriteDword(1);
        a.WriteDword(0);
        welcome(a);
        for (const char* t : {"Produkte", "Versand", "Zahlung", "Kunde", "Fertig", ""})
            a.WriteString(t);
        a.WriteString(" EUR");
        a.WriteDword(0);
        a.WriteByte(2);
        a.WriteDword(1); // one product with two tiers
        a.WriteString("Buch");
        a.WriteDouble(19.5);
        a.WriteDword(2);
        a.WriteDword(5);
        a.WriteDouble(18.0);
        a.WriteDword(10);
        a.WriteDouble(17.25);
        a.WriteDword(3);
        a.WriteDword(1);
        a.WriteString("Post");
        a.WriteDouble(4.9);
        a.WriteDword(1);
        a.WriteString("Karte");
        a.WriteDouble(1.5);
        a.WriteDword(1);
        a.WriteStringList({"Visa"});
        a.WriteDouble(100.0);
        a.WriteDword(1);
        a.WriteString("MwSt.");
        a.WriteString("MwSt.");
        a.WriteDouble(19.0);
        a.WriteDword(1);
        a.WriteDword(1);
        a.WriteDword(1);
        vendor(a);
        a.WriteDword(0);
        a.WriteString("");
        ar.Close();
    }
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

void OldContact(COrderArchive& a, uint32_t schema)
{
    a.WriteDword(schema);
    if (schema == 101 || schema == 102) {
        a.WriteDword(0);
        a.WriteWord(0);
        if (schema == 101)
            a.WriteString("r5");
        a.WriteTime(946684800);
    } else {
        a.WriteByte(0);
    }
    for (const char* t : {"Korvel", "Vertrieb", "Danke.", schema == 101 ? "-" : "5.7.98", "Weg 1", "20457", "Hamburg"})
        a.WriteString(t);
    if (schema == 101 || schema == 102) {
        a.WriteString("");
        a.WriteString("DE");
    }
    const int phones = schema == 101 || schema == 102 ? 6 : 3;
    for (int i = 0; i < phones; ++i)
        a.WriteString(i == 0 ? "040 1" : "");
    if (schema == 102)
        a.WriteStringList({"a@korvel.example"});
    else
        a.WriteString("a@korvel.example");
    if (schema == 101 || schema == 102) {
        a.WriteString("r21");
        a.WriteString("r22");
    }
    for (const char* t : {"r23", "r24", "K-1"})
        a.WriteString(t);
}

void OrderSeeds()
{
    COrderDefinition sample;
    sample.m_dwValid = 1;
    sample.m_strWelcomeText = "Willkommen";
    sample.m_strCurrencySymbol = "$";
    sample.m_dwSymbolPosition = 1;
    COrderProduct p;
    p.m_strName = "Kapselwerk";
    p.m_dBasePrice = 49.5;
    p.m_aTiers = {{5, 45.0}};
    p.m_nQuantity = 2;
    sample.m_aProducts = {p};
    CShippingMethod s;
    s.m_strName = "Express";
    s.m_dPrice = 12.5;
    sample.m_aShipping = {s};
    CPaymentMethod pay;
    pay.m_strName = "Vorkasse";
    sample.m_aPayment = {pay};
    sample.m_vendor.m_strName = "Korvel";
    sample.m_vendor.AddPhone("040 1", 0);
    sample.m_vendor.AddPhone("040 2", 30);
    sample.m_vendor.m_aEmails = {"info@korvel.example"};
    sample.m_vendor.m_strNotes = "Danke.\r\nBis bald.";
    WriteSeedFile("orderdef", "sample", WriteDefinitionBytes(sample));

    COrderDefinition empty;
    empty.m_dwValid = 1;
    WriteSeedFile("orderdef", "empty", WriteDefinitionBytes(empty));

    auto plain = [](COrderArchive& a) { a.WriteString("Willkommen"); };
    for (uint32_t schema : {101u, 102u, 7u}) {
        auto vendor = [schema](COrderArchive& a) { OldContact(a, schema); };
        WriteSeedFile("orderdef", "contact-" + std::to_string(schema), HandDefinition(vendor, plain));
    }
    auto wide = [](COrderArchive& a) {
        a.WriteByte(0xFF);
        a.WriteWord(0xFFFE);
        a.WriteByte(4);
        for (uint16_t c : {0x47, 0xFC, 0x20AC, 0x4E2D})
            a.WriteWord(c);
    };
    auto current = [](COrderArchive& a) { CContactRecord(3).Serialize(a); };
    WriteSeedFile("orderdef", "utf16-welcome", HandDefinition(current, wide));
    auto longText = [](COrderArchive& a) { a.WriteString(CString(std::string(300, 'w').c_str())); };
    WriteSeedFile("orderdef", "long-welcome", HandDefinition(current, longText));
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    g_corpus = argv[1];
    for (const char* target : {"/container", "/archivechain", "/dhagree", "/sealedmessage", "/base64", "/orderdef"})
        CreatePath(CTextBuf((g_corpus + target + "/").c_str()));
    CTempFolder tmp("vxseeds");
    if (!tmp.Ok())
        return 1;
    std::unique_ptr<ContainerServices> services = CreateHostContainerServices();
    ContainerSeeds(*services, tmp);
    ChainSeeds(*services);
    DhSeeds();
    SealedSeeds();
    OrderSeeds();
    return 0;
}
