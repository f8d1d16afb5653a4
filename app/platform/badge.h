#pragma once

#include <QString>

// The count of waiting orders shown on the application's icon.
class Badge {
public:
    virtual ~Badge() = default;

    virtual void setLabel(const QString &label) = 0;
    virtual void clear() = 0;
};
