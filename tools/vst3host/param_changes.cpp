// SPDX-License-Identifier: MIT
#include "param_changes.h"

const IParamValueQueueVtbl ParamValueQueue::vtbl = {
    .queryInterface = queryInterface,
    .addRef = addRef,
    .release = release,
    .getParameterId = getParameterId,
    .getPointCount = getPointCount,
    .getPoint = getPoint,
    .addPoint = addPoint,
};

// The record holds the function table and a pointer to this object, through which self() gets from
// the plug-in's interface pointer back to the queue.
ParamValueQueue::ParamValueQueue(ParamID id) : iface_{{&vtbl}, this}, id_(id) {}

// Checks against the real number of points, not the reported one. With 2 points and a reported
// count of 5, indices 2 to 4 give null and getPoint answers kResultFalse.
const ParamValueQueue::Point* ParamValueQueue::pointAt(int32 index) const {
    if (failGetPoint_ || index < 0 || index >= static_cast<int32>(points_.size())) {
        return nullptr;
    }
    return &points_[static_cast<size_t>(index)];
}

tresult ParamValueQueue::queryInterface(IParamValueQueue* queue, const TUID iid, void** obj) {
    if (uidEqual(iid, Steinberg_FUnknown_iid) ||
        uidEqual(iid, Steinberg_Vst_IParamValueQueue_iid)) {
        *obj = queue;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult ParamValueQueue::getPoint(IParamValueQueue* queue, int32 index, int32* sampleOffset,
                                  ParamValue* value) {
    ParamValueQueue* me = self(queue);
    // Counted before the lookup, so failed calls are included.
    ++me->getPointCalls_;
    const Point* point = me->pointAt(index);
    if (!point) {
        return kResultFalse;
    }
    *sampleOffset = point->offset;
    *value = point->value;
    return kResultOk;
}

tresult ParamValueQueue::addPoint(IParamValueQueue* queue, int32 sampleOffset, ParamValue value,
                                  int32* index) {
    // The new point's index is the size before appending. Points stay in order of arrival and are
    // not sorted by offset.
    ParamValueQueue* me = self(queue);
    *index = static_cast<int32>(me->points_.size());
    me->add(sampleOffset, value);
    return kResultOk;
}

const IParameterChangesVtbl ParamChanges::vtbl = {
    .queryInterface = queryInterface,
    .addRef = addRef,
    .release = release,
    .getParameterCount = getParameterCount,
    .getParameterData = getParameterData,
    .addParameterData = addParameterData,
};

ParamChanges::ParamChanges() : iface_{{&vtbl}, this} {}
ParamChanges::~ParamChanges() = default;

// Finds the first queue with this id, including one the caller put in with addQueue, which then
// receives the new points. Null entries are skipped. Otherwise it takes an own queue and appends
// it to the list.
ParamValueQueue* ParamChanges::openQueue(ParamID id, int32* index) {
    for (size_t i = 0; i < queues_.size(); ++i) {
        if (queues_[i] && queues_[i]->id_ == id) {
            *index = static_cast<int32>(i);
            return queues_[i];
        }
    }
    // A new queue is made only when all own ones are in use. Each sits in its own heap object, so
    // the pointers in queues_ stay valid when own_ grows.
    if (ownUsed_ == own_.size()) {
        own_.push_back(std::make_unique<ParamValueQueue>());
    }
    ParamValueQueue* queue = own_[ownUsed_++].get();
    // A reused queue still carries the id and points of its earlier use, as clear() leaves them in
    // place, so both are reset here.
    queue->id_ = id;
    queue->points_.clear();
    *index = static_cast<int32>(queues_.size());
    queues_.push_back(queue);
    return queue;
}

void ParamChanges::add(ParamID id, int32 offset, ParamValue value) {
    int32 index = 0;
    openQueue(id, &index)->add(offset, value);
}

// Drops only the pointers: the caller's queues are not changed, and own ones wait in own_. After a
// block with two parameters, the next one opened takes own_[0] again without creating a queue.
void ParamChanges::clear() {
    queues_.clear();
    ownUsed_ = 0;
}

ParamValueQueue* ParamChanges::queueAt(int32 index) const {
    if (index < 0 || index >= static_cast<int32>(queues_.size())) {
        return nullptr;
    }
    return queues_[static_cast<size_t>(index)];
}

tresult ParamChanges::queryInterface(IParameterChanges* changes, const TUID iid, void** obj) {
    if (uidEqual(iid, Steinberg_FUnknown_iid) ||
        uidEqual(iid, Steinberg_Vst_IParameterChanges_iid)) {
        *obj = changes;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

IParamValueQueue* ParamChanges::getParameterData(IParameterChanges* changes, int32 index) {
    ParamValueQueue* queue = self(changes)->queueAt(index);
    // A null queue has no interface to take, so the plug-in gets null both for a bad index and for
    // a null entry.
    return queue ? queue->iface() : nullptr;
}

// Plug-ins add their output changes here; our tools read none, but the
// queues are real so that a plug-in which writes them works as it would in
// any host.
IParamValueQueue* ParamChanges::addParameterData(IParameterChanges* changes, const ParamID* id,
                                                 int32* index) {
    // Uses the same lookup as add(), so asking twice for one id returns the same queue and index.
    // The queue stays owned by the list or by the caller who added it.
    return self(changes)->openQueue(*id, index)->iface();
}
