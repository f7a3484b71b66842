#pragma once
// A disk task with an answer for the posting thread: `work` runs on the disk
// worker and returns what `then` receives back on this thread. The answer is
// dropped when a `receiver` is given (the window or model that asked) and is
// gone by then, so a panel closed while its file was written is never called. The work
// itself captures copies only: what it writes is taken on this thread before
// it is posted.

#include "application/threading/DiskWork.h"

#include <QDir>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <utility>

namespace app::diskwork {

template <typename Answer, typename Work, typename Then>
void ask(QObject* receiver, Work work, Then then)
{
    auto answer = std::make_shared<Answer>();   // the worker's, then this thread's once handed back
    post([work = std::move(work), answer]() mutable { *answer = work(); },
         [receiver = QPointer<QObject>(receiver), guarded = receiver != nullptr, answer,
          then = std::move(then)]() mutable {
             // Taken out here either way, so what it owns ends on this thread.
             Answer taken = std::move(*answer);
             if (!guarded || receiver)
                 then(std::move(taken));
         });
}

// Makes `folder` and its parents on the disk worker, then runs `then` on this
// thread unless `receiver` is gone: a save dialog opens once the folder it
// opens in is there, without the GUI thread making it.
template <typename Then>
void makeFolderThen(QObject* receiver, const QString& folder, Then then)
{
    ask<bool>(receiver, [folder] { return QDir().mkpath(folder); },
              [then = std::move(then)](bool) mutable { then(); });
}

} // namespace app::diskwork
