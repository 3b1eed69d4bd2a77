// The program's heap settings (EngineHeap): a large block freed goes back to the
// system at every size, the second time as the first.
#include "core/gui/EngineHeap.h"

#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLUM_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELLUM_OWN_ALLOCATOR 1
#endif

namespace {

// Bytes held in blocks mapped on their own.
size_t mappedBytes()
{
    return mallinfo2().hblkhd;
}

// Whether a block of `bytes` is mapped on its own while it is in use.
bool mappedWhileUsed(size_t bytes)
{
    const size_t before = mappedBytes();
    auto *block = static_cast<char *>(std::malloc(bytes));
    if (!block)
        return false;
    std::memset(block, 1, bytes);
    const bool mapped = mappedBytes() >= before + bytes;
    std::free(block);
    return mapped;
}

} // namespace

class EngineHeapTest : public QObject
{
    Q_OBJECT

private slots:
    // With the C library's defaults the second block of a size just freed comes
    // from the heap (the limit rose to that size) and stays there once freed.
    void largeBlocks_mappedEveryTime()
    {
#ifdef VELLUM_OWN_ALLOCATOR
        QSKIP("The address sanitizer brings its own allocator: the C library's heap is not used.");
#endif
        EngineHeap::apply();
        for (const size_t bytes : {size_t(EngineHeap::LargeBlockBytes), size_t(300 * 1024), size_t(4 * 1024 * 1024)}) {
            QVERIFY2(mappedWhileUsed(bytes), qPrintable(QStringLiteral("first block of %1 bytes").arg(bytes)));
            QVERIFY2(mappedWhileUsed(bytes), qPrintable(QStringLiteral("second block of %1 bytes").arg(bytes)));
        }
        QVERIFY(!mappedWhileUsed(EngineHeap::LargeBlockBytes / 4));
    }
};

QTEST_GUILESS_MAIN(EngineHeapTest)
#include "tst_engineheap.moc"
