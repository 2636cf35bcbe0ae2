// Helpers of the Cipher.dll tests: a connected client per test, raw calls
// that keep the caller's list apart from the results, and a progress sink
// that records what it is told.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/clients.h"
#include "common/modulebase.h"
#include "common/progress.h"

// A client of the class under test, created through COM by its CLSID and
// initialised with a block of our own.
template <class Client> class CipherModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "cipher test";
        ASSERT_EQ(m_client.Create(&m_block), 1) << "is Cipher.dll registered?";
    }
    void TearDown() override
    {
        m_client.Release();
        CoUninitialize();
    }

    // The command sent straight to the object's API: list stays the
    // caller's (as the object left it); results is a copy of the object's
    // result list afterwards.
    uint32_t Raw(uint32_t command, CParamList& list, CParamList* results = nullptr)
    {
        DWORD rc = 0xDEADBEEF;
        HRESULT hr = m_client.m_pInterface->API(
            command, 0, static_cast<DWORD>(reinterpret_cast<uintptr_t>(&list)), &rc);
        EXPECT_EQ(hr, S_OK) << command;
        // The client learned the object's result list when it connected.
        if (results)
            *results = *m_client.m_pResults;
        return rc;
    }

    ClientBlock m_block;
    Client m_client;
};

// Each report as code * 1000 + value; answers 40 ("stop"), which the
// commands do not consult.
struct ProgressRecorder {
    std::vector<uint32_t> codes;
    ProgressSink sink;

    ProgressRecorder() : sink{&ProgressRecorder::Sink, 0, uint32_t(uintptr_t(this)), 0} {}
    ProgressRecorder(const ProgressRecorder&) = delete;
    ProgressRecorder& operator=(const ProgressRecorder&) = delete;
    int32_t Address() { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(&sink)); }

    static uint32_t Sink(uint32_t code, uint32_t value, uint32_t user, uint32_t)
    {
        reinterpret_cast<ProgressRecorder*>(uintptr_t(user))->codes.push_back(code * 1000 + value);
        return 40;
    }
};

inline uint32_t Report(uint32_t code, uint32_t value) { return code * 1000 + value; }

inline CParamValue Blob(const std::vector<uint8_t>& bytes)
{
    CParamValue v;
    v.SetData(bytes.data(), static_cast<int>(bytes.size()));
    return v;
}

inline std::vector<uint8_t> BytesOf(const CParamValue* v)
{
    if (!v || !v->GetData())
        return {};
    return std::vector<uint8_t>(v->GetData(), v->GetData() + v->GetLength());
}
