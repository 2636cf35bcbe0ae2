// The order definition reader on arbitrary bytes. An accepted definition
// must be usable as the order program uses it (every total, amount and the
// order form built from it) and must write back to bytes that read the same.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "orders/cartwise/orderdef.h"
#include "orders/cartwise/ordertext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input in a block of its own size, so that a read past it is seen.
    std::vector<uint8_t> block(data, data + size);
    COrderDefinition def;
    const int rc = ReadDefinition(block.data(), static_cast<uint32_t>(block.size()), def);
    if (rc != CARTWISE_LOADED) {
        if (rc != CARTWISE_NOTVALID || def.m_dwValid != 0 || !def.m_aProducts.empty())
            std::abort();
        return 0;
    }
    if (def.m_dwValid == 0)
        std::abort();
    for (const COrderProduct& p : def.m_aProducts) {
        if (p.m_nQuantity > kMaxOrderQuantity)
            std::abort();
    }

    // Every choice the pages can make, then the form.
    def.m_nChosenShipping = static_cast<int>(def.m_aShipping.size()) - 1;
    def.m_nChosenPayment = static_cast<int>(def.m_aPayment.size()) - 1;
    def.m_nChosenCardName = static_cast<int>(def.m_aCardNames.size()) - 1;
    def.m_dwTaxApplied = 1;
    def.FormatAmount(def.GrandTotal());
    def.IsOrderComplete();
    BuildOrderText(def, "01.01.00");
    if (def.m_strOrderText.IsEmpty())
        std::abort();

    // Written back and read again, the definition writes the same bytes.
    const std::vector<uint8_t> once = WriteDefinitionBytes(def);
    COrderDefinition again;
    if (ReadDefinition(once.data(), static_cast<uint32_t>(once.size()), again) != CARTWISE_LOADED)
        std::abort();
    if (WriteDefinitionBytes(again) != once)
        std::abort();
    return 0;
}
