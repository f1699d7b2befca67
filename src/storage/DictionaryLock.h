// The lock that lets one program at a time change a dictionary, its settings
// and its journal: the window and every changing command of the tool take it
// before they read what they will change.
#pragma once

#include <chrono>
#include <string>

namespace vadrel {

// The file a dictionary's name stands for, as an absolute path: symbolic
// links followed (a link to a file not there yet to where it points), "."
// and ".." and the links among the folders resolved. Every spelling of one
// file gives the same path; a name whose folder does not exist is kept as
// far as it goes.
std::string ResolvedDictionaryPath(const std::string& dictionaryPath);

// The lock file of a dictionary: the file its name stands for
// (ResolvedDictionaryPath) with the extension ".lock" (words.wb and
// words.wbt share words.lock, as they share words.ini and words.usr). A
// symbolic link, "dir/../words.wb" and a relative name find the lock of the
// file they name.
std::string LockFileFor(const std::string& dictionaryPath);

// One writer at a time on a dictionary, its settings and its journal: an
// exclusive advisory lock (flock) on the lock file beside the dictionary.
// The kernel releases it when the process ends, however it ends, so a
// killed writer never leaves the dictionary locked. The holder writes its
// process id and what it is into the lock file, for the one that waits.
// The lock file itself stays; removing it would let two writers lock two
// different files of one name.
//
// A dictionary with more than one hard link has as many lock files as
// folders it is linked into, so its holder also takes a flock on the
// dictionary file itself: every name of it reaches the same inode. The
// writers keep that inode (a file with other hard links is written over in
// place, see AtomicFile), so the lock holds for the whole write. A writer
// refused there learns the holder from the kernel's list of locks.
//
// Every program that changes a dictionary takes this lock before it reads
// what it is going to change, and keeps it until the change is saved.
class DictionaryLock {
public:
    // who: what the holder is, shown to a writer that waits ("vadrel-tool
    // merge", "vadrel"). Takes nothing yet.
    DictionaryLock(const std::string& dictionaryPath, std::string who);
    ~DictionaryLock();  // releases the lock
    DictionaryLock(const DictionaryLock&) = delete;
    DictionaryLock& operator=(const DictionaryLock&) = delete;
    DictionaryLock(DictionaryLock&& other) noexcept;
    DictionaryLock& operator=(DictionaryLock&& other) noexcept;

    // Takes the lock when nobody holds it; false at once when another
    // process (or another DictionaryLock of this one) holds it. Throws
    // IoError when the lock file cannot be opened or created (a folder the
    // process may not write to: nothing there can be saved either; a folder
    // that does not exist: the error names the dictionary).
    bool TryLock();
    // Waits up to timeout for the lock; false when it is still held then.
    bool Lock(std::chrono::milliseconds timeout);
    // Gives the lock back; nothing when it is not held.
    void Unlock();
    bool Held() const { return held_; }

    // Who holds the lock, as its lock file says: "process 1234 (vadrel-tool
    // merge)". When the last TryLock was refused on the dictionary file's
    // own inode (or the lock file says nothing readable), the process the
    // kernel lists as holding that lock, by its command line; "another
    // process" when neither tells.
    std::string Holder() const;
    const std::string& LockFile() const { return lockFile_; }
    // The file whose lock the last TryLock found held: the lock file, or the
    // dictionary file itself when it was refused on the dictionary's inode.
    const std::string& LockedFile() const { return refusedIno_ != 0 ? dictionary_ : lockFile_; }

private:
    void Open();
    bool LockInode();
    void Release();
    std::string dictionary_, shownName_, lockFile_, who_;
    int fd_ = -1;
    int inodeFd_ = -1;  // the dictionary file, flocked while held_, when it has other hard links
    bool held_ = false;
    // The inode the last TryLock found held by another: the dictionary's, or
    // none (0) when it was the lock file.
    unsigned long long refusedDev_ = 0, refusedIno_ = 0;
};

// How long a writer waits for a dictionary another one holds: ten seconds,
// or the seconds VADREL_LOCK_WAIT gives (0: not at all).
std::chrono::milliseconds DictionaryLockWait();

// Why a dictionary that stayed locked was not changed, naming the holder:
// the reason part of a message that names the dictionary.
std::string LockedReason(const DictionaryLock& lock);

}  // namespace vadrel
