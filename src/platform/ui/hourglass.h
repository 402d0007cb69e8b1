#pragma once
// The hourglass cursor for the length of a scope; scopes nest.
namespace ui {

class Hourglass {
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

    // Back to the normal cursor before the scope ends (once).
    void restore();

    // Whether an hourglass is showing.
    static bool showing();

private:
    bool m_on = true;
};

} // namespace ui
