// The suite's own growable array of items stored by value. Parameter lists
// (CParamValueArray) and text arrays (CTextBufArray) share its layout, which
// crosses module boundaries: compare function, sort function, items, count,
// capacity, grow step (24 bytes in the 32-bit build).
//
// Items are moved bytewise when the block grows or a gap closes, so T must be
// relocatable by memmove (both item types are). The block is taken from the
// C run-time heap, which every module of a process shares.
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>

template <class T>
struct CItemArray {
    typedef int (*CompareFn)(const T* a, const T* b);
    typedef void (*SortFn)(CItemArray* array, CompareFn compare, int first, int last);

    CompareFn m_pfnCompare;
    SortFn m_pfnSort;
    T* m_pItems;
    int m_nCount;
    int m_nCapacity;
    int m_nGrowBy; // 0: automatic growth

    CItemArray()
        : m_pfnCompare(nullptr), m_pfnSort(nullptr), m_pItems(nullptr), m_nCount(0),
          m_nCapacity(0), m_nGrowBy(0)
    {
    }
    ~CItemArray() { SetSize(0, -1); }
    CItemArray(const CItemArray&) = delete;
    CItemArray& operator=(const CItemArray&) = delete;

    int GetCount() const { return m_nCount; }
    T* ElementAt(int i) { return m_pItems + i; }
    const T* ElementAt(int i) const { return m_pItems + i; }

    // Resizes to n items. growStep -1 keeps the stored step, any other value
    // replaces it. Returns false (array unchanged) when memory runs out.
    bool SetSize(int n, int growStep = -1)
    {
        if (growStep != -1)
            m_nGrowBy = growStep;
        if (n < 0)
            n = 0;
        if (n == 0) {
            DestroyRange(0, m_nCount);
            std::free(m_pItems);
            m_pItems = nullptr;
            m_nCount = m_nCapacity = 0;
            return true;
        }
        if (!m_pItems) {
            T* p = Allocate(n);
            if (!p)
                return false;
            m_pItems = p;
            m_nCapacity = n;
            ConstructRange(0, n);
            m_nCount = n;
            return true;
        }
        if (n <= m_nCapacity) {
            if (n > m_nCount)
                ConstructRange(m_nCount, n);
            else
                DestroyRange(n, m_nCount);
            m_nCount = n;
            return true;
        }
        int step = m_nGrowBy;
        if (step == 0) {
            step = m_nCount / 8;
            step = step < 4 ? 4 : (step > 1024 ? 1024 : step);
        }
        long long want = static_cast<long long>(m_nCapacity) + step;
        if (want < n)
            want = n;
        if (want > 0x7FFFFFFF / static_cast<long long>(sizeof(T)))
            return false;
        T* p = Allocate(static_cast<int>(want));
        if (!p)
            return false;
        std::memcpy(static_cast<void*>(p), static_cast<const void*>(m_pItems),
                    sizeof(T) * static_cast<size_t>(m_nCount));
        std::free(m_pItems);
        m_pItems = p;
        m_nCapacity = static_cast<int>(want);
        ConstructRange(m_nCount, n);
        m_nCount = n;
        return true;
    }

    // Destroys n items from index on and closes the gap (0 <= index,
    // index + n <= count is the caller's duty).
    void RemoveAt(int index, int n = 1)
    {
        if (n <= 0)
            return;
        DestroyRange(index, index + n);
        int tail = m_nCount - (index + n);
        if (tail > 0)
            std::memmove(static_cast<void*>(m_pItems + index),
                         static_cast<const void*>(m_pItems + index + n),
                         sizeof(T) * static_cast<size_t>(tail));
        m_nCount -= n;
    }

    // Sorts with the compare function: through the sort function when there
    // is one, else by the same quicksort with exchanges by deep copy.
    void Sort()
    {
        if (!m_pfnCompare || m_nCount < 2)
            return;
        if (m_pfnSort)
            m_pfnSort(this, m_pfnCompare, 0, m_nCount - 1);
        else
            QuickSort(this, m_pfnCompare, 0, m_nCount - 1, &CopyExchange);
    }

    // The sort function every array gets by default: exchanges by Swap.
    static void SwapSort(CItemArray* array, CompareFn compare, int first, int last)
    {
        QuickSort(array, compare, first, last, &SwapExchange);
    }

private:
    static T* Allocate(int n)
    {
        void* p = std::malloc(sizeof(T) * static_cast<size_t>(n));
        if (p)
            std::memset(p, 0, sizeof(T) * static_cast<size_t>(n));
        return static_cast<T*>(p);
    }
    void ConstructRange(int from, int to)
    {
        for (int i = from; i < to; ++i)
            new (static_cast<void*>(m_pItems + i)) T();
    }
    void DestroyRange(int from, int to)
    {
        for (int i = from; i < to; ++i)
            m_pItems[i].~T();
        if (to > from)
            std::memset(static_cast<void*>(m_pItems + from), 0,
                        sizeof(T) * static_cast<size_t>(to - from));
    }

    static void SwapExchange(T& a, T& b) { a.Swap(b); }
    static void CopyExchange(T& a, T& b)
    {
        T tmp(a);
        a = b;
        b = tmp;
    }

    static void QuickSort(CItemArray* array, CompareFn compare, int first, int last,
                          void (*exchange)(T&, T&))
    {
        T* items = array->m_pItems;
        if (last - first == 1) {
            if (compare(&items[last], &items[first]) < 0)
                exchange(items[first], items[last]);
            return;
        }
        int i = first, j = last;
        {
            T pivot(items[(first + last) / 2]);
            while (i <= j) {
                // The bounds only matter for a compare function that is not
                // a consistent order; they never stop a consistent one early.
                while (i < last && compare(&items[i], &pivot) < 0)
                    ++i;
                while (j > first && compare(&pivot, &items[j]) < 0)
                    --j;
                if (i < j)
                    exchange(items[i], items[j]);
                if (i <= j) {
                    ++i;
                    --j;
                }
            }
        }
        if (first < j)
            QuickSort(array, compare, first, j, exchange);
        if (i < last)
            QuickSort(array, compare, i, last, exchange);
    }
};
