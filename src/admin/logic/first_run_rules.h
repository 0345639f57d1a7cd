#pragma once

#include <QString>

namespace nuvra {

class DB;

// What the first-run form collects, as typed.
struct FirstRunForm {
    QString store;
    QString user;
    QString name;
    QString password;
    QString confirmation;
};

// The message of the first check the form fails, in form order, with every value trimmed; empty
// when the form is complete.
QString first_run_problem(const FirstRunForm& form);

// Writes the shop name, the set-up mark, the first administrator and the rows the finance pages
// expect (rent and one salary at 0, the stock row "أخرى"), all or nothing. Throws DbError.
void write_first_run(DB& db, const FirstRunForm& form);

}  // namespace nuvra
