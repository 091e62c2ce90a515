#pragma once
// A small SQLite VFS shim for tests: it wraps the real file layer and, while it is installed as
// the default, fails what a test asks for, the way a disk or a folder would.
//
//   FaultyVfs vfs;                 // installed as SQLite's default until it goes out of scope
//   vfs.fullDisk = true;           // every write and growth: SQLITE_FULL (ENOSPC)
//   vfs.readErrors = 1;            // the next read: SQLITE_IOERR_READ (EIO)
//   vfs.refuseOpens = true;        // every open: SQLITE_CANTOPEN (EACCES), like a -wal/-shm owned
//   by
//                                  // another user or a folder without write permission
//   vfs.readOnly = true;           // a read-only folder: the main file opens, nothing new can be
//                                  // made beside it (-wal, -shm, journals), writes:
//                                  SQLITE_READONLY
#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace engine::test {

class FaultyVfs {
public:
    std::atomic<bool> fullDisk{false};
    std::atomic<int> readErrors{0};
    std::atomic<bool> refuseOpens{false};
    std::atomic<bool> readOnly{false};

    FaultyVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        std::memcpy(&vfs_, real_, sizeof vfs_);
        vfs_.zName = "faulty";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        vfs_.xGetLastError = &LastError;
        Current() = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
        Current() = nullptr;
    }
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;  // the real file, right after this struct
    };

    static FaultyVfs*& Current() {
        static FaultyVfs* current = nullptr;
        return current;
    }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static int Fail(int code, int err) {
        errno = err;
        lastErrno() = err;
        return code;
    }
    static int& lastErrno() {
        static int e = 0;
        return e;
    }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags) {
        auto* self = static_cast<FaultyVfs*>(vfs->pAppData);
        auto* f = reinterpret_cast<File*>(file);
        f->base.pMethods = nullptr;
        if (self->refuseOpens) return Fail(SQLITE_CANTOPEN, EACCES);
        if (self->readOnly && !(flags & SQLITE_OPEN_MAIN_DB)) return Fail(SQLITE_CANTOPEN, EACCES);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        int rc = self->real_->xOpen(self->real_, name, f->real, flags, outFlags);
        if (rc != SQLITE_OK) return rc;
        static const sqlite3_io_methods methods = MakeMethods();
        f->base.pMethods = &methods;
        return SQLITE_OK;
    }
    static int LastError(sqlite3_vfs*, int n, char* out) {
        if (n > 0) out[0] = 0;
        return lastErrno();
    }

    static sqlite3_io_methods MakeMethods() {
        sqlite3_io_methods m{};
        m.iVersion = 3;
        m.xClose = [](sqlite3_file* f) {
            sqlite3_file* r = Real(f);
            return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
        };
        m.xRead = [](sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
            FaultyVfs* self = Current();
            if (self && self->readErrors > 0) {
                --self->readErrors;
                return Fail(SQLITE_IOERR_READ, EIO);
            }
            return Real(f)->pMethods->xRead(Real(f), buf, n, off);
        };
        m.xWrite = [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
            FaultyVfs* self = Current();
            if (self && self->fullDisk) return Fail(SQLITE_FULL, ENOSPC);
            if (self && self->readOnly) return Fail(SQLITE_READONLY, EROFS);
            return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
        };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return Real(f)->pMethods->xTruncate(Real(f), size);
        };
        m.xSync = [](sqlite3_file* f, int flags) {
            return Real(f)->pMethods->xSync(Real(f), flags);
        };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return Real(f)->pMethods->xFileSize(Real(f), size);
        };
        m.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
        m.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
        m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
        };
        m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Real(f)->pMethods->xFileControl(Real(f), op, arg);
        };
        m.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
        };
        m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            FaultyVfs* self = Current();
            // A full disk cannot make the shared-memory file of a store that has none yet.
            if (self && self->fullDisk && extend) return Fail(SQLITE_FULL, ENOSPC);
            if (self && self->readOnly) return Fail(SQLITE_CANTOPEN, EACCES);
            return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
        };
        m.xShmLock = [](sqlite3_file* f, int off, int n, int flags) {
            return Real(f)->pMethods->xShmLock(Real(f), off, n, flags);
        };
        m.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
        m.xShmUnmap = [](sqlite3_file* f, int del) {
            return Real(f)->pMethods->xShmUnmap(Real(f), del);
        };
        m.xFetch = [](sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
            return Real(f)->pMethods->xFetch(Real(f), off, n, out);
        };
        m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 off, void* p) {
            return Real(f)->pMethods->xUnfetch(Real(f), off, p);
        };
        return m;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
};

}  // namespace engine::test
