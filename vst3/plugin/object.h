// SPDX-License-Identifier: MIT
// Helpers shared by the plug-in's objects: from an interface pointer back to
// the record it lives in, the reference counting every record shares, and
// the FUnknown slots every interface of a record shares.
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

// Hosts hold an object from several threads at once, so every count is
// changed atomically. A new reference orders nothing; the decrement that
// reaches zero must see every write made through the other references
// before the record is freed, hence acquire-release there.
template <class Record> uint32 recordAddRef(Record* record) {
    return __atomic_add_fetch(&record->refCount, 1u, __ATOMIC_RELAXED);
}

// The new count; at zero the caller holds the last reference and nobody
// else can reach the record.
template <class Record> uint32 recordDropRef(Record* record) {
    return __atomic_sub_fetch(&record->refCount, 1u, __ATOMIC_ACQ_REL);
}

// The release that reaches zero frees the whole record and nothing else.
template <class Record> uint32 recordRelease(Record* record) {
    uint32 count = recordDropRef(record);
    if (count == 0) {
        free(record);
    }
    return count;
}

// [any thread] The three FUnknown slots of one of a record's interfaces:
// each steps from the interface back to the record (recordOf) and answers
// for the whole record, through its own queryInterface and release.
template <class Record, class Interface, Record* (*recordOf)(Interface*),
          tresult (*recordQueryInterface)(Record*, const TUID, void**),
          uint32 (*recordReleaseRef)(Record*)>
struct unknownSlots {
    static tresult queryInterface(Interface* self, const TUID iid, void** obj) {
        return recordQueryInterface(recordOf(self), iid, obj);
    }
    static uint32 addRef(Interface* self) { return recordAddRef(recordOf(self)); }
    static uint32 release(Interface* self) { return recordReleaseRef(recordOf(self)); }
};
