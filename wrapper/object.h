// Helpers shared by the plug-in's objects: from an interface pointer back to
// the record it lives in, and the reference counting every record shares.
#pragma once

#include <stddef.h>
#include <stdlib.h>

#include "vst3_abi.h"

// An interface pointer is the address of a method-table field of a record;
// step back by that field's offset to reach the record's base. Record and
// field are a type and a member name, which cannot take parentheses; the
// cast is already a single postfix expression.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define HS1_RECORD_OF(Record, field, interfacePtr)                                                 \
    reinterpret_cast<Record*>(reinterpret_cast<char*>(interfacePtr) - offsetof(Record, field))
// NOLINTEND(bugprone-macro-parentheses)

template <class Record> uint32 recordAddRef(Record* record) {
    return ++record->refCount;
}

// The release that reaches zero frees the whole record and nothing else.
template <class Record> uint32 recordRelease(Record* record) {
    uint32 count = --record->refCount;
    if (count == 0) {
        free(record);
    }
    return count;
}
