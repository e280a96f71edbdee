/*
 * Implements the action containers. ActionContainer<1> holds at most one action, and
 * ActionContainer<0> holds a stack of actions that ExecuteAsync hands to the simulator's queue.
 * ActionQueue is a mutex-guarded FIFO that keeps a vector and a head index instead of erasing from
 * the front. After every change it mirrors its live count into the atomic size_. Append and
 * TakeFront expect the caller to hold the lock; Add, ExecuteQueued, Move and Pop take it.
 */
#include <stdexcept>

#include "kernel/orn_action.h"
#include "kernel/orn_log.h"
#include "kernel/orn_simulator.h"

namespace ORN {

void imp::ReportException(const ActionFunction& action) {
    action.OnException();
    Log() << '\n';
}

void ActionContainer<1>::Add(const ActionFunction& action) {
    // A second Add while an action is bound throws length_error instead of replacing it.
    if (action_) throw std::length_error("ActionContainer<1>");
    action_ = action;
}

const ActionFunction& ActionContainer<1>::operator[](unsigned index) const {
    if (index >= GetSize()) throw std::out_of_range("ActionContainer<1>");
    return action_;
}

ActionFunction ActionContainer<1>::Pop() {
    if (!action_) throw std::out_of_range("ActionContainer<1>");
    ActionFunction action = action_;
    // Clearing empties the slot, so a later Add is accepted again.
    action_.clear();
    return action;
}

void ActionContainer<0>::ExecuteAsync() const {
    for (std::size_t i = 0; i < actions_.size(); ++i) GetSimulator().Enqueue(actions_[i]);
}

ActionFunction ActionContainer<0>::Pop() {
    if (actions_.empty()) throw std::out_of_range("ActionContainer<0>");
    // Actions are popped from the back, so they come out last bound first.
    ActionFunction action = actions_.back();
    actions_.pop_back();
    return action;
}

ActionQueue::ActionQueue(const ActionQueue& other) { *this = other; }

ActionQueue& ActionQueue::operator=(const ActionQueue& other) {
    if (this == &other) return *this;
    // The copy is taken under other's lock alone and then installed under ours, so the two locks
    // are never held together. Only items from head_ onward are copied, and the result starts at
    // head 0.
    std::vector<ActionFunction> copy;
    {
        Lock lock(other.mutex_);
        copy.assign(other.items_.begin() + static_cast<std::ptrdiff_t>(other.head_),
                    other.items_.end());
    }
    Lock lock(mutex_);
    items_ = std::move(copy);
    head_ = 0;
    size_.store(items_.size(), std::memory_order_release);
    return *this;
}

void ActionQueue::Append(const ActionFunction& action) {
    items_.push_back(action);
    // size_ counts the live items, items_.size() - head_; for example, 5 stored with head 2 gives
    // 3.
    size_.store(items_.size() - head_, std::memory_order_release);
}

bool ActionQueue::TakeFront(ActionFunction& action) {
    if (head_ == items_.size()) return false;
    action = items_[head_++];
    if (head_ == items_.size()) {
        // Drained: reuse the buffer from its start.
        items_.clear();
        head_ = 0;
    }
    size_.store(items_.size() - head_, std::memory_order_release);
    return true;
}

void ActionQueue::Add(const ActionFunction& action) {
    Lock lock(mutex_);
    Append(action);
}

void ActionQueue::ExecuteQueued() {
    Lock lock(mutex_);
    // Only what is queued now runs: an action that queues itself again waits for the next call.
    for (std::size_t n = items_.size() - head_; n > 0; --n) {
        ActionFunction action;
        if (!TakeFront(action)) break;
        // The mutex is released while the action runs, so the action can Add to this same queue.
        // It is taken again before the next TakeFront.
        UnLock unlock(lock);
        imp::RunAction(action);
    }
}

void ActionQueue::Move(ActionQueue& other) {
    if (this == &other) return;
    Lock lock(mutex_);
    ActionFunction action;
    while (other.TakeFront(action)) Append(action);
}

ActionFunction ActionQueue::Pop() {
    Lock lock(mutex_);
    ActionFunction action;
    // An empty queue throws out_of_range with the same message as ActionContainer<0>'s Pop.
    if (!TakeFront(action)) throw std::out_of_range("ActionContainer<0>");
    return action;
}

}  // namespace ORN
