#pragma once
// The tool bar's event list: one item per programme row of the open meet.
#include <QString>
#include <QStringList>
#include <QVariant>

// The item text of one programme row (fields as read from the meet;
// className is used only while the meet uses classes).
QString funProgListItem(const QVariant& evNo, const QVariant& sex, const QVariant& kind, const QVariant& distance,
                        const QVariant& round, const QVariant& className, bool useClass, const QVariant& heats);

struct ProgListError {
    int number = 0;
    QString description;
    QString source;
};

// Every item of the open meet, in the order of 競技番号, then UID. On a
// failure err receives it and the list holds the items made before it.
QStringList funProgListItems(ProgListError* err);
