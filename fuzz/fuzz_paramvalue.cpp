// Reads arbitrary bytes as a parameter value, through the class library's
// archive (stream size known) and through a layer that hides its size. What
// reads without error is written back, read again and written again: the two
// writes must be the same bytes, and the two values must compare equal.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/paramarchive.h"
#include "common/paramvalue.h"
#include "platform/archive.h"
#include "testing/memparamarchive.h"

namespace {

std::vector<uint8_t> WriteBack(CParamValue& v)
{
    CMemParamArchive out;
    out.OpenWrite();
    if (v.Serialize(out) != 0)
        std::abort(); // anything that was read can be written
    return out.Bytes();
}

void Check(CParamValue& v)
{
    std::vector<uint8_t> once = WriteBack(v);
    CMemParamArchive in;
    in.OpenRead(once);
    CParamValue again;
    if (again.Serialize(in) != 0 || in.Position() != once.size())
        std::abort();
    if (CompareParamValues(&v, &again) != 0)
        std::abort();
    if (WriteBack(again) != once)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        CMemFile file(const_cast<uint8_t*>(data), static_cast<unsigned>(size));
        CArchive ar(&file, CArchive::load);
        CParamMfcArchive pa;
        pa.Open(CParamArchive::modeRead, &ar);
        CParamValue v;
        if (v.Serialize(pa) == 0)
            Check(v);
    }
    {
        CMemParamArchive pa(false);
        pa.OpenRead(std::vector<uint8_t>(data, data + size));
        CParamList list; // a list object that reads whatever type comes
        if (list.Serialize(pa) == 0)
            Check(list);
    }
    return 0;
}
