#include "common/progress.h"

uint32_t InvokeCallback(const ProgressSink* record, uint32_t code, uint32_t value)
{
    if (!record || !record->pfnSink)
        return 0;
    return record->pfnSink(code, value, record->dwUser, record->dwExtra);
}

uint32_t InvokeCallback(const TrayCallback* record, uint32_t code, uint32_t value)
{
    if (!record || !record->pfnCallback)
        return 0;
    return record->pfnCallback(code, value, record->dwUser, record->dwExtra);
}
