#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One database, connected: the few operations that storing records and reading them back need,
// each in that database's own way. Values always travel as bound parameters (or, in bulk, out of
// the statement's text); the only text that goes into a statement are identifiers quoted by
// quote_identifier (identifiers.h). One file per database implements it.

// What went wrong, in the kinds that a user (or the loop that waits for the database) acts on
// differently.
enum class DbFault {
    none,
    unreachable,    // no server there, none answering in time, a file that cannot be opened
    login_refused,  // the server turned down this user, its password or the database's name
    full,           // the database has no room left
    duplicate,      // a row with that key is there already
    value_refused,  // the table does not take a value (its type, a constraint)
    other,
};

struct DbStatus {
    DbFault fault = DbFault::none;
    std::string message;  // what the database said
    bool ok() const { return fault == DbFault::none; }
};

// A row's values in its columns' order; nullopt stands for NULL.
using DbValue = std::optional<std::string>;
using DbRow = std::vector<DbValue>;
// Fills the next row to insert: false when there are no more (or when the row could not be made,
// which the caller tells apart itself).
using RowSource = std::function<bool(DbRow& row)>;
// Takes each row that a query gives: false stops the query.
using RowHandler = std::function<bool(const DbRow& row)>;

class Database {
  public:
    virtual ~Database() = default;

    // Begins the transaction that holds everything until commit(); a database that locks in
    // steps takes its write lock here, so that two processes meet at the start and not halfway.
    virtual DbStatus begin() = 0;
    virtual DbStatus commit() = 0;
    // Gives up the transaction, leaving the database as it was before begin().
    virtual void rollback() = 0;
    // Until the end of the transaction, no other process holds the same name: two that make the
    // same table at once take turns.
    virtual DbStatus lock_name(const std::string& name) = 0;

    // The placeholder of parameter n (from 1) in this database's statements.
    virtual std::string parameter(int n) const = 0;
    // A statement that gives no rows, with its parameters.
    virtual DbStatus execute(const std::string& statement, const DbRow& parameters) = 0;
    // A statement that gives rows, each handed to on_row.
    virtual DbStatus query(const std::string& statement, const DbRow& parameters,
                           const RowHandler& on_row) = 0;
    // The names of the table's columns in their order; none when there is no such table.
    virtual DbStatus columns(const std::string& table, std::vector<std::string>& names) = 0;
    // Appends the rows that `next` gives to the table, in those columns, the fastest way the
    // database has.
    virtual DbStatus insert_rows(const std::string& table, const std::vector<std::string>& columns,
                                 const RowSource& next) = 0;
};
