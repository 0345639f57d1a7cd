#pragma once

// One consistent view of the database for work that reads it in several passes (totals first, rows
// after): a deferred transaction, which takes no write lock, ended when the object goes. Sales that
// commit meanwhile wait for its end; a connection already in a transaction keeps its own.

#include "core/database.h"

namespace nuvra {

class ReadSnapshot {
public:
    explicit ReadSnapshot(Connection& db) : db_(db), own_(!db.in_transaction()) {
        if (own_) {
            db_.exec(QStringLiteral("BEGIN DEFERRED"));
        }
    }
    ~ReadSnapshot() {
        if (own_ && db_.in_transaction()) {
            try {
                db_.exec(QStringLiteral("ROLLBACK"));
            } catch (const DbError&) {
                // Nothing was written; a failed end of a read leaves nothing to undo.
            }
        }
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    Connection& db_;
    bool own_;
};

}  // namespace nuvra
