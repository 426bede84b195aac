#pragma once
// Opening a book: the user is verified on the second connection (mycontest), the settings file
// remembers the connection, and only then is the book's connection (mycon) switched to it.

#include "storage/bookconnections.h"

#include <optional>

class Prompter;
class SettingsFile;

// Each shows its failure through the prompter and returns nullopt; the open book stays as it was.
std::optional<OpenedBook> openaccessbook(BookConnections &connections, Prompter &prompter, SettingsFile &settings,
                                         const QString &path, const QString &password, const QString &username);
std::optional<OpenedBook> openmysqlbook(BookConnections &connections, Prompter &prompter, SettingsFile &settings,
                                        const ServerLogin &server, const QString &book, const QString &username,
                                        const QString &password);
std::optional<OpenedBook> opensqlserverbook(BookConnections &connections, Prompter &prompter, SettingsFile &settings,
                                            const ServerLogin &server, const QString &book, const QString &username,
                                            const QString &password);
