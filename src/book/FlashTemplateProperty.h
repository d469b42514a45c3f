#pragma once

#include <QString>

#include <memory>
#include <vector>

class QDomElement;

// One setting of a template's viewer: a node of the template's property tree
// with its key, type, outline titles and value text. A parent owns its
// children; the back reference to the parent is not owning.
class FlashTemplateProperty {
public:
    // The number is stored; the name ("pt_text", ...) is what "flashTemplate.xml" writes.
    enum PropertyType : qint32 {
        pt_text = 0,
        pt_number = 1,
        pt_color = 2,
        pt_list = 3,
        pt_composite = 4,
        pt_file = 5,
        pt_list_FromFunction = 6,
        pt_form_security = 7,
        pt_font = 8,
        pt_form_contactabout = 9,
        pt_bool = 10,
        pt_form_language = 11,
        pt_form_icons = 12,
        pt_form_other = 13,
    };
    using Children = std::vector<std::unique_ptr<FlashTemplateProperty>>;

    FlashTemplateProperty();
    FlashTemplateProperty(const FlashTemplateProperty &) = delete;
    FlashTemplateProperty &operator=(const FlashTemplateProperty &) = delete;

    // Fills the node, children included, from a `property` element. Another
    // element leaves the node unchanged and answers false; a missing required
    // child element answers false with the reason in `errorText`.
    bool loadFromPropertyElement(const QDomElement &element, QString *errorText = nullptr);

    // "0x" and at least six upper-case hexadecimal digits; a null text stays null.
    static QString normalizedColor(const QString &text);

    FlashTemplateProperty *parent() const { return m_parent; }
    qint32 propertyType() const { return m_propertyType; }
    void setPropertyType(qint32 type) { m_propertyType = type; }
    QString key() const { return m_key; }
    void setKey(const QString &key) { m_key = key; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString aTitle() const { return m_aTitle; }
    void setATitle(const QString &aTitle) { m_aTitle = aTitle; }
    QString desc() const { return m_desc; }
    void setDesc(const QString &desc) { m_desc = desc; }
    // Null when the node has no value at all; an empty text is a value.
    QString value() const { return m_value; }
    // Colour nodes keep their value normalised.
    void setValue(const QString &value);
    QString valueSource() const { return m_valueSource; }
    void setValueSource(const QString &valueSource) { m_valueSource = valueSource; }
    QString defaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QString &defaultValue) { m_defaultValue = defaultValue; }
    QString valueLableSource() const { return m_valueLableSource; }
    void setValueLableSource(const QString &labels) { m_valueLableSource = labels; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    const Children &childProperties() const { return m_childProperties; }
    int childCount() const { return int(m_childProperties.size()); }
    // Takes ownership and makes this node the child's parent.
    FlashTemplateProperty *appendChild(std::unique_ptr<FlashTemplateProperty> child);
    // Removes (and deletes) a direct child; false when it is not one.
    bool removeChild(const FlashTemplateProperty *child);

private:
    FlashTemplateProperty *m_parent = nullptr;
    qint32 m_propertyType = pt_text;
    QString m_key;
    QString m_title;
    QString m_aTitle;
    QString m_desc;
    QString m_value;
    QString m_valueSource;
    QString m_defaultValue;
    QString m_valueLableSource;
    Children m_childProperties;
    bool m_readOnly = false;
};
