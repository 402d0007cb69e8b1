#pragma once
// What a swimmer editor offers the programme picker (ﾌﾟﾛｸﾞﾗﾑ選択): the sex
// of the swimmer whose entries are edited and the entry grid the picked
// stroke, distance and class are written into. The swimmer editors implement
// IEntryTarget; the picker finds its target among the open windows through
// the window service and links nothing of the editors.
class QWidget;
namespace ui { class Grid; }

class IEntryTarget {
public:
    virtual ~IEntryTarget() = default;
    // 1 男子, 2 女子 (0 when none is known). May throw the runtime's error for
    // a sex text that is no code; the picker shows it.
    virtual int entrySex() const = 0;
    // The entry grid: stroke, distance and class in columns 1 to 3 as
    // "iSort:種目", "iSort:距離", "番号:クラス名称"; the picked row goes into its
    // active row.
    virtual ui::Grid* entryGrid() const = 0;
    // Called after the picker wrote a row (the editor sets its changed flag
    // when it keeps one for the entries).
    virtual void entryPicked() {}
};
