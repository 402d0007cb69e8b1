#pragma once
// The data initialisation of the open meet: the tables emptied wholly or by
// groups and the default rows written, all in one transaction on the meet
// held exclusively; the meet is open shared again after every ending.
#include <array>

namespace maintenance {

struct InitChoice {
    bool all = true;          // 全てのデータを初期化する, else by the groups below
    bool classMode = true;    // クラス分け あり
    // The option chosen in each group row (1 する, 2 しない, 3 and 4 the
    // row's further options); index 1 クラス名 ... 7 大会プログラム.
    std::array<int, 8> sub{0, 2, 2, 2, 2, 2, 2, 2};
};

enum class InitResult {
    Done,      // cleared, default rows written, committed
    Stopped,   // nothing changed: no settings row, or the meet is used by another terminal
    Failed,    // rolled back: nothing changed (after the message)
};

// Steps after the operator's consent; messages as the window shows them.
InitResult funDataInit(const InitChoice& choice);

} // namespace maintenance
