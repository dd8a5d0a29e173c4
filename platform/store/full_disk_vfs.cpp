/*
 * Registers a SQLite VFS that wraps the default one and forwards to it, stepping in only at page
 * writes and shared-memory growth while diskIsFull() holds. installFullDiskFileLayer saves the
 * default VFS in realLayer, then registers layer over it; both are process-wide and are set before
 * SQLite can call in. From then on layerOpen places the wrapped file behind a LayerFile in the
 * block SQLite allocates and picks a method table, and each later file call goes through realOf to
 * that inner file.
 */
#include "platform/store/full_disk_vfs.h"

#include <sqlite3.h>

#include <cstddef>
#include <mutex>

#include "platform/foundation/full_disk.h"

namespace platform {

namespace {

// One open file: ours in front, SQLite's own file behind it in the same block.
struct LayerFile {
    // Must stay the first member: SQLite sees only a sqlite3_file pointer and reads pMethods
    // through it, and realOf casts the same pointer back to LayerFile.
    sqlite3_file base;
    // Points into the same allocation, realOffset() bytes after the start, so it is never freed by
    // itself.
    sqlite3_file* real;
};

sqlite3_vfs* realLayer = nullptr;
sqlite3_vfs layer;

sqlite3_file* realOf(sqlite3_file* file) {
    return reinterpret_cast<LayerFile*>(file)->real;
}

// The inner file has no methods when its open left none, and then there is nothing to close. The
// memory of both files belongs to SQLite.
int layerClose(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int layerRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    return realOf(file)->pMethods->xRead(realOf(file), buffer, amount, offset);
}
int layerWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    // Asked at each write, so files opened before the disk was made full fail too, and so does
    // overwriting a page that already exists. Nothing reaches the inner file.
    if (diskIsFull()) return SQLITE_FULL;
    return realOf(file)->pMethods->xWrite(realOf(file), buffer, amount, offset);
}
int layerTruncate(sqlite3_file* file, sqlite3_int64 size) {
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}
int layerSync(sqlite3_file* file, int flags) {
    return realOf(file)->pMethods->xSync(realOf(file), flags);
}
int layerFileSize(sqlite3_file* file, sqlite3_int64* size) {
    return realOf(file)->pMethods->xFileSize(realOf(file), size);
}
int layerLock(sqlite3_file* file, int level) {
    return realOf(file)->pMethods->xLock(realOf(file), level);
}
int layerUnlock(sqlite3_file* file, int level) {
    return realOf(file)->pMethods->xUnlock(realOf(file), level);
}
int layerCheckReservedLock(sqlite3_file* file, int* out) {
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), out);
}
int layerFileControl(sqlite3_file* file, int op, void* arg) {
    return realOf(file)->pMethods->xFileControl(realOf(file), op, arg);
}
int layerSectorSize(sqlite3_file* file) {
    return realOf(file)->pMethods->xSectorSize(realOf(file));
}
int layerDeviceCharacteristics(sqlite3_file* file) {
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}
int layerShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    sqlite3_file* real = realOf(file);
    // A non-zero extend lets the call grow the shared-memory file, so only that case needs
    // handling while the disk is full.
    if (!diskIsFull() || !extend) return real->pMethods->xShmMap(real, region, size, extend, out);
    // A region already in the file maps; one the file would have to grow for does not.
    const int rc = real->pMethods->xShmMap(real, region, size, 0, out);
    // Without extend, SQLite's own file answers a missing region with SQLITE_OK and a null
    // pointer. The caller asked for growth and would take that as success, so it becomes the error
    // of a file that could not be resized.
    if (rc == SQLITE_OK && !*out) return SQLITE_IOERR_SHMSIZE;
    return rc;
}
int layerShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return realOf(file)->pMethods->xShmLock(realOf(file), offset, n, flags);
}
void layerShmBarrier(sqlite3_file* file) {
    realOf(file)->pMethods->xShmBarrier(realOf(file));
}
int layerShmUnmap(sqlite3_file* file, int deleteFlag) {
    return realOf(file)->pMethods->xShmUnmap(realOf(file), deleteFlag);
}
int layerFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    return realOf(file)->pMethods->xFetch(realOf(file), offset, amount, out);
}
int layerUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return realOf(file)->pMethods->xUnfetch(realOf(file), offset, page);
}

// The methods of a file, as many as SQLite's own file of that kind has.
sqlite3_io_methods methodsOfVersion(int version) {
    sqlite3_io_methods m{};
    m.iVersion = version;
    m.xClose = layerClose;
    m.xRead = layerRead;
    m.xWrite = layerWrite;
    m.xTruncate = layerTruncate;
    m.xSync = layerSync;
    m.xFileSize = layerFileSize;
    m.xLock = layerLock;
    m.xUnlock = layerUnlock;
    m.xCheckReservedLock = layerCheckReservedLock;
    m.xFileControl = layerFileControl;
    m.xSectorSize = layerSectorSize;
    m.xDeviceCharacteristics = layerDeviceCharacteristics;
    // SQLite looks at iVersion before it uses the later groups of methods: shared memory, which a
    // write-ahead log normally needs, from 2, and memory-mapped pages from 3. The table must not
    // claim a group that the inner file lacks.
    if (version >= 2) {
        m.xShmMap = layerShmMap;
        m.xShmLock = layerShmLock;
        m.xShmBarrier = layerShmBarrier;
        m.xShmUnmap = layerShmUnmap;
    }
    if (version >= 3) {
        m.xFetch = layerFetch;
        m.xUnfetch = layerUnfetch;
    }
    return m;
}

// The tables are static because each open file keeps a pointer to one until it is closed.
const sqlite3_io_methods* methodsLike(const sqlite3_io_methods* real) {
    static const sqlite3_io_methods versions[] = {methodsOfVersion(1), methodsOfVersion(2),
                                                  methodsOfVersion(3)};
    // Clamped to the three tables built here: an iVersion of 0 gives versions[0], 2 gives
    // versions[1], and 5 gives versions[2], whose methods are all that this layer can forward.
    const int version = real->iVersion < 1 ? 1 : real->iVersion > 3 ? 3 : real->iVersion;
    return &versions[version - 1];
}

// Rounds the size of LayerFile up to the strictest alignment, since the inner file is a structure
// of unknown type. With an alignment of 16, a size of 16 stays 16 and a size of 24 becomes 32.
constexpr size_t realOffset() {
    return (sizeof(LayerFile) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
           alignof(std::max_align_t);
}

int layerOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* ours = reinterpret_cast<LayerFile*>(file);
    // SQLite calls xClose after a failed open too if pMethods is set, so it starts out null and is
    // set only when the inner file has methods.
    ours->base.pMethods = nullptr;
    ours->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + realOffset());
    const int rc = realLayer->xOpen(realLayer, name, ours->real, flags, outFlags);
    // Depends on the inner file's methods and not on rc: an open that failed but left methods
    // behind still gets its xClose, through layerClose.
    if (ours->real->pMethods) ours->base.pMethods = methodsLike(ours->real->pMethods);
    return rc;
}
// This and the functions below pass realLayer in place of the VFS they were called with, because
// SQLite's own functions expect their own structure and the data it carries.
int layerDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return realLayer->xDelete(realLayer, name, syncDir);
}
int layerAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return realLayer->xAccess(realLayer, name, flags, out);
}
int layerFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return realLayer->xFullPathname(realLayer, name, size, out);
}
void* layerDlOpen(sqlite3_vfs*, const char* name) {
    return realLayer->xDlOpen(realLayer, name);
}
void layerDlError(sqlite3_vfs*, int size, char* out) {
    realLayer->xDlError(realLayer, size, out);
}
void (*layerDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return realLayer->xDlSym(realLayer, handle, symbol);
}
void layerDlClose(sqlite3_vfs*, void* handle) {
    realLayer->xDlClose(realLayer, handle);
}
int layerRandomness(sqlite3_vfs*, int size, char* out) {
    return realLayer->xRandomness(realLayer, size, out);
}
int layerSleep(sqlite3_vfs*, int micro) {
    return realLayer->xSleep(realLayer, micro);
}
int layerCurrentTime(sqlite3_vfs*, double* out) {
    return realLayer->xCurrentTime(realLayer, out);
}
int layerGetLastError(sqlite3_vfs*, int size, char* out) {
    return realLayer->xGetLastError ? realLayer->xGetLastError(realLayer, size, out) : 0;
}
int layerCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    // The integer clock exists only from version 2 of the VFS structure, so the version is tested
    // before the field is read.
    if (realLayer->iVersion >= 2 && realLayer->xCurrentTimeInt64)
        return realLayer->xCurrentTimeInt64(realLayer, out);
    // Falls back to the clock in days, at 86,400,000 milliseconds a day: 2460000.5 days become
    // 212544043200000.
    double days = 0;
    const int rc = realLayer->xCurrentTime(realLayer, &days);
    *out = static_cast<sqlite3_int64>(days * 86400000.0);
    return rc;
}

}  // namespace

void installFullDiskFileLayer() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Has to come before the registration below: afterwards the default would be this layer,
        // and each call would forward to itself without end. For the same reason the block runs
        // only once.
        realLayer = sqlite3_vfs_find(nullptr);
        // With no default VFS nothing is registered, and later calls do not try again, since the
        // once flag is already used up.
        if (!realLayer) return;
        layer = sqlite3_vfs{};
        // Version 2 takes in xCurrentTimeInt64 but not the system-call methods of version 3, which
        // this layer does not provide.
        layer.iVersion = 2;
        // SQLite allocates this many bytes for each file, so it must cover both parts: an offset
        // of 16 and an inner size of 120 make 136.
        layer.szOsFile = static_cast<int>(realOffset()) + realLayer->szOsFile;
        layer.mxPathname = realLayer->mxPathname;
        layer.zName = "yzt-full-disk";
        layer.xOpen = layerOpen;
        layer.xDelete = layerDelete;
        layer.xAccess = layerAccess;
        layer.xFullPathname = layerFullPathname;
        layer.xDlOpen = layerDlOpen;
        layer.xDlError = layerDlError;
        layer.xDlSym = layerDlSym;
        layer.xDlClose = layerDlClose;
        layer.xRandomness = layerRandomness;
        layer.xSleep = layerSleep;
        layer.xCurrentTime = layerCurrentTime;
        layer.xGetLastError = layerGetLastError;
        layer.xCurrentTimeInt64 = layerCurrentTimeInt64;
        // SQLite keeps the pointer, which is why layer is a static object and is filled in
        // completely first.
        sqlite3_vfs_register(&layer, /*makeDflt=*/1);
    });
}

}  // namespace platform
