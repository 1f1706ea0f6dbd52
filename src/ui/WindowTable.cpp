/*
 * Holds a process-wide list of name and factory pairs, searched in a straight line with letter
 * case ignored. add replaces a matching entry's factory in place, so the first spelling and
 * position of a name are kept. take removes one entry and hands its factory back.
 */
#include "ui/WindowTable.h"

#include <QWidget>
#include <vector>

namespace WindowTable {
namespace {

struct Entry {
    QString name;
    Factory factory;
};

std::vector<Entry>& entries() {
    // A function-local static is built on first use, so entries can be added from any start-up
    // code without a separate setup step.
    static std::vector<Entry> table;
    return table;
}

Entry* find(const QString& name) {
    for (Entry& e : entries()) {
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

} // namespace

void add(const QString& name, Factory factory) {
    if (Entry* e = find(name)) {
        e->factory = std::move(factory);
        return;
    }
    entries().push_back({name, std::move(factory)});
}

bool contains(const QString& name) {
    return find(name) != nullptr;
}

QWidget* create(const QString& name, QWidget* parent) {
    Entry* e = find(name);
    // An entry added with an empty factory still counts for contains, but gives nullptr here.
    return e && e->factory ? e->factory(parent) : nullptr;
}

Factory take(const QString& name) {
    auto& table = entries();
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (it->name.compare(name, Qt::CaseInsensitive) == 0) {
            Factory factory = std::move(it->factory);
            table.erase(it);
            return factory;
        }
    }
    return {};
}

QStringList names() {
    QStringList result;
    for (const Entry& e : entries())
        result << e.name;
    return result;
}

void clear() {
    entries().clear();
}

} // namespace WindowTable
