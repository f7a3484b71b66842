#pragma once
// Writes of the user's settings store that leave the GUI thread. writeLater()
// hands the values to the program's ordered disk worker (app::diskwork), which
// writes them to the store's file after whatever was handed to it before;
// until a write is known done, the program's own reads through value() and
// contains() see the values it holds, and afterwards the store's file has them.
//
// The worker writes through a handle of its own on the file (writeStore): a
// settings object opened by the file's usual name shares the process's one
// in-memory copy of the store, and the lock that guards it, with every other,
// and a sync holds that lock for the whole write (lock file, temporary file,
// fsync, rename). A read of the store on the GUI thread would wait for the
// worker's disk.
//
// writeLater, value and contains: on the GUI thread as above; called on
// another thread (an object let go on a worker saves as it goes) they read
// and write the store there and then. writeStore: any thread.

#include "application/settings/StoreValues.h"

#include <QString>
#include <QVariant>

namespace app::store {

// Hands `values` to the disk worker for the user's settings store (a key
// with an invalid value is removed).
void writeLater(Values values);

// A key of the user's settings store as the program last set it: a value
// handed to writeLater and not yet known written (`fallback` when that was a
// removal), else the store's.
QVariant value(const QString& key, const QVariant& fallback = {});
bool contains(const QString& key);

// Writes `values` into the store file `storeFile` (the settings store's file
// name) and syncs it, through a handle of its own; the file stays its owner's alone.
void writeStore(const QString& storeFile, const Values& values);

} // namespace app::store
