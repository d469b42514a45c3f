#pragma once

#include "output/AssistantItem.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class AssistantSettingView;
class GenerateAssistant;
class QWidget;

// The main window's assistant tab: the characters (double-click applies one),
// "Record Settings" (the narration window, after checking that the narration
// still fits the book's pages) and the import and export of the narration as
// a ".zap" archive. The book's model comes from `model`, its page count from
// `pageCount`; `markChanged` marks the assistant part of the book changed.
class AssistantTab : public QObject
{
    Q_OBJECT
public:
    AssistantTab(std::function<std::shared_ptr<GenerateAssistant>()> model, std::function<int()> pageCount,
                 std::function<void()> markChanged, QObject *parent = nullptr);

    AssistantSettingView *view() const { return m_view; }
    QList<AssistantItem> assistantImageList() const { return m_assistantImageList; }
    // Shows the model's character as chosen (index 0 when it is not installed).
    void selectModelCharacter();

    void onPanelItemApply(int row);
    void openRecordManager();
    void onImportAssistant();
    void onExportAssistant();
    bool importAssistantFrom(const QString &path);
    bool exportAssistantTo(const QString &path);
    // The path with ".zap" appended unless it already ends so (any case).
    static QString zapPath(const QString &path);

private:
    void selectRow(int row);

    std::function<std::shared_ptr<GenerateAssistant>()> m_model;
    std::function<int()> m_pageCount;
    std::function<void()> m_markChanged;
    QList<AssistantItem> m_assistantImageList;
    AssistantSettingView *m_view;
};
