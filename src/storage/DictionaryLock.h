// The lock that lets one program at a time change a dictionary, its settings
// and its journal: the window and every changing command of the tool take it
// before they read what they will change.
#pragma once

#include <chrono>
#include <string>

namespace vadrel {

// The lock file of a dictionary: its name with the extension ".lock"
// (words.wb and words.wbt share words.lock, as they share words.ini and
// words.usr).
std::string LockFileFor(const std::string& dictionaryPath);

// One writer at a time on a dictionary, its settings and its journal: an
// exclusive advisory lock (flock) on the lock file beside the dictionary.
// The kernel releases it when the process ends, however it ends, so a
// killed writer never leaves the dictionary locked. The holder writes its
// process id and what it is into the lock file, for the one that waits.
// The lock file itself stays; removing it would let two writers lock two
// different files of one name.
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
    // process may not write to: nothing there can be saved either).
    bool TryLock();
    // Waits up to timeout for the lock; false when it is still held then.
    bool Lock(std::chrono::milliseconds timeout);
    // Gives the lock back; nothing when it is not held.
    void Unlock();
    bool Held() const { return held_; }

    // Who holds the lock, as its lock file says: "process 1234 (vadrel-tool
    // merge)", or "another process" when it says nothing readable.
    std::string Holder() const;
    const std::string& LockFile() const { return lockFile_; }

private:
    void Open();
    std::string lockFile_, who_;
    int fd_ = -1;
    bool held_ = false;
};

// How long a writer waits for a dictionary another one holds: ten seconds,
// or the seconds VADREL_LOCK_WAIT gives (0: not at all).
std::chrono::milliseconds DictionaryLockWait();

// Why a dictionary that stayed locked was not changed, naming the holder:
// the reason part of a message that names the dictionary.
std::string LockedReason(const DictionaryLock& lock);

}  // namespace vadrel
