#pragma once

#include <string>
#include <utility>

namespace planorix {

// What an expected failure of a file operation or of the table engine was.
enum class Status {
    Ok,
    Busy,  // an exclusive open, or a pack, that another open prevents
    Locked,  // a record, file or append lock not obtained within the lock wait
    NotFound,  // a file that does not exist
    Corrupt,  // a damaged table or memo file; nothing is written to it
    Invalid,  // a request the table cannot carry out (bad field list, write without lock)
    IoError,  // the system refused a read, write, create or rename
    Replaced,  // another writer put new files at the table's paths: a write here would miss them
};

// Status plus a message that names the file and, where it applies, the record.
class [[nodiscard]] Result {
public:
    Result() = default;
    Result(Status status, std::string message) : status_(status), message_(std::move(message)) {}
    static Result ok() { return {}; }

    bool isOk() const { return status_ == Status::Ok; }
    explicit operator bool() const { return isOk(); }
    Status status() const { return status_; }
    const std::string& message() const { return message_; }

private:
    Status status_ = Status::Ok;
    std::string message_;
};

}  // namespace planorix
