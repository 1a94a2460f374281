// A table of control class names for creation by name. The table fixes which names a
// factory knows and which of the caller's arguments reach each constructor; each control
// class plugs its constructor in under its name (ControlRegistration). A name that is not
// in the table, or whose class has not plugged in, creates nothing.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <vector>

#include "CRect.h"
#include "PeltraExport.h"

class MControl;
class MObject;

// What a factory passes on to a constructor, after applying the table's argument rule.
struct ControlCreateArgs {
    MObject* parent;
    UINT id;
    CRect rect;
    const wchar_t* title;  // NULL when the class takes no title
    BOOL visible;
    BOOL enabled;          // the caller's value, or 1 when the class is always created enabled
    int tabType;           // 1 for the classes created with tab type 1, else 0
};

using ControlCreator = MControl* (*)(const ControlCreateArgs& args);

// Argument rules of a table row (bits).
enum ControlArgRule : unsigned {
    CTRL_ARG_VISIBLE = 0,        // visible only
    CTRL_ARG_TITLE = 1,          // the title is passed
    CTRL_ARG_ENABLED = 2,        // the caller's enabled value is passed
    CTRL_ARG_ENABLED_ONE = 4,    // the value 1 is passed in place of the caller's enabled value
    CTRL_ARG_TAB_TYPE_ONE = 8,   // tab type 1 is passed as well
};

class PELTRA_API ControlFactory {
public:
    struct Row {
        const wchar_t* name;
        unsigned rule;
    };

    explicit ControlFactory(std::initializer_list<Row> rows);
    explicit ControlFactory(const std::vector<Row>& rows);
    ControlFactory(const ControlFactory&) = delete;
    ControlFactory& operator=(const ControlFactory&) = delete;

    // Plugs a constructor in under a name of the table; false (and nothing changes) for a
    // name the table does not list. previous, when given, receives the creator replaced.
    bool Register(const wchar_t* name, ControlCreator creator, ControlCreator* previous = nullptr);
    // A new control of the class named (exact, case-sensitive comparison); NULL for an
    // empty or unknown name or a class that has not plugged in.
    MControl* Create(const wchar_t* name, MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible,
                     BOOL enabled) const;
    bool IsListed(const wchar_t* name) const;
    // The names, in table order, whose class has plugged in.
    std::vector<const wchar_t*> RegisteredNames() const;

    // The paint manager's factory and the panels' factory (MPanel::Factory): both take
    // their names from one table of classes.
    static ControlFactory& Window();
    static ControlFactory& Panel();

private:
    struct Entry {
        Row row;
        ControlCreator creator;
    };
    const Entry* Find(const wchar_t* name) const;

    std::vector<Entry> m_entries;
};

// Plugs a class into a factory from a static object of the class's source file.
struct ControlRegistration {
    ControlRegistration(ControlFactory& factory, const wchar_t* name, ControlCreator creator) {
        factory.Register(name, creator);
    }
};
