// Object base of the class library: objects that carry a run-time class
// record, can be asked what they are and serialize themselves to an archive.
#pragma once

#include <cstddef>

class CObject;
class CArchive;

// One record per class: its name, size and base, and a factory for classes
// that can be created by record.
struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    unsigned m_wSchema;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // Creates an object of this class; NULL when the class has no factory.
    CObject* CreateObject() const;
    // 1 when this class is pBase or derives from it.
    bool IsDerivedFrom(const CRuntimeClass* pBase) const;
};

// Virtual operations in slot order: GetRuntimeClass, destructor, Serialize.
class CObject {
public:
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    virtual void Serialize(CArchive& ar);

    bool IsKindOf(const CRuntimeClass* pClass) const;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define VX_RUNTIME_CLASS(name) (&name::class##name)

// In the class body: the class record and its accessor.
#define VX_DECLARE_RUNTIME(name)                                  \
public:                                                           \
    static const CRuntimeClass class##name;                       \
    const CRuntimeClass* GetRuntimeClass() const override;

// In one source file: the record, with its base class.
#define VX_IMPLEMENT_RUNTIME(name, base)                                     \
    const CRuntimeClass name::class##name = {#name, (int)sizeof(name), 0xFFFF, \
                                             nullptr, VX_RUNTIME_CLASS(base)}; \
    const CRuntimeClass* name::GetRuntimeClass() const { return &class##name; }

// The same for classes that can be created from their record.
#define VX_IMPLEMENT_DYNCREATE(name, base)                                     \
    static CObject* vxCreate##name() { return new name; }                      \
    const CRuntimeClass name::class##name = {#name, (int)sizeof(name), 0xFFFF, \
                                             vxCreate##name, VX_RUNTIME_CLASS(base)}; \
    const CRuntimeClass* name::GetRuntimeClass() const { return &class##name; }
