// The JSON search functions, on Qt's JSON classes. Parse errors are not
// reported: such a text simply has no keys.
#include "datei.h"

#include <QDebug>
#include <QJsonDocument>
#include <QTextCodec>

// The builder hands out Latin-1. A text that is not valid UTF-8 is read as
// Latin-1, so the builder's output reads back; valid UTF-8 stays UTF-8.
static QJsonObject topLevelObject(const QByteArray& text)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForMib(106)->toUnicode(text.constData(), text.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return QJsonDocument::fromJson(QString::fromLatin1(text).toUtf8()).object();
    return QJsonDocument::fromJson(text).object();
}

int json_nrOfPairsInFile(QByteArray filename)
{
    const int count = topLevelObject(filename).size();
    qDebug() << "my Json file has got: " << count << "pairs";
    return count;
}

bool json_exists(QByteArray filename, QString searchForKey)
{
    return topLevelObject(filename).contains(searchForKey);
}

bool json_remove(QByteArray filename, QString searchFor)
{
    QJsonObject object = topLevelObject(filename);
    if (!object.contains(searchFor))
        return false;
    object.remove(searchFor);
    return true;
}

QString json_searchForStringInFile(QByteArray filename, QString searchFor)
{
    return json_searchForStringInObject(topLevelObject(filename), searchFor);
}

int json_searchForIntInFile(QByteArray filename, QString searchFor)
{
    return json_searchForIntInObject(topLevelObject(filename), searchFor);
}

bool json_searchForObjectInFile(QByteArray filename, QString searchFor, QJsonObject* oneObject)
{
    const QJsonObject object = topLevelObject(filename);
    if (!object.contains(searchFor))
        return false;
    *oneObject = object.value(searchFor).toObject();
    return true;
}

bool json_searchForArrayInFile(QByteArray filename, QString searchFor, QJsonArray* oneArray)
{
    const QJsonObject object = topLevelObject(filename);
    if (!object.contains(searchFor))
        return false;
    *oneArray = object.value(searchFor).toArray();
    return true;
}

int json_nrOfPairsInObject(QJsonObject objname)
{
    const int count = objname.size();
    qDebug() << "my Json Object has got: " << count << "pairs";
    return count;
}

// A missing key gives an undefined value, which converts to the defaults.
QString json_searchForStringInObject(QJsonObject objname, QString searchFor)
{
    return objname.value(searchFor).toString();
}

int json_searchForIntInObject(QJsonObject objname, QString searchFor)
{
    return objname.value(searchFor).toInt(0);
}

int json_nrOfValuesInArray(QJsonArray arrayname)
{
    const int count = arrayname.size();
    qDebug() << "my Json Array has got: " << count << "values";
    return count;
}

bool json_getValuesOfArray(QJsonArray arrayname, int* buf, int MaxBufferSize)
{
    const bool allFit = arrayname.size() <= MaxBufferSize;
    const int n = allFit ? arrayname.size() : MaxBufferSize;
    for (int i = 0; i < n; ++i)
        buf[i] = arrayname.at(i).toInt(0);
    return allFit;
}
