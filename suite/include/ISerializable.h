// ISerializable.h - the suite's interface of records that a serializer binds.
//
// An interface without data: a record names its serializable type.
// Threads: no state of its own.
#pragma once

#include <string>

class ISerializable {
public:
    // Returns the name of the record's serializable type.
    virtual std::string getSerializableType() const = 0;
    virtual ~ISerializable() {}
};
