/*
 * Runs a till as a child process, kills it and judges what its database holds afterwards.
 * runAndKill() passes the TillChild fields through environment variables and
 * tillChildFromEnvironment() reads them back in the child. From then on the child talks through
 * lines on its standard output: one from tellReady(), then one from tellConfirmed() for each
 * completed step. The parent turns those lines into Cycle::confirmed, and checkStore() compares a
 * set of confirmed names with the stored orders, their request texts and the cart.
 */
#include "placement_crash.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "async/sync_wait.h"
#include "models/json_fields.h"
#include "storage/database/sqlite_connection.h"
#include "storage/memory_credential_store.h"
#include "till_rig.h"

extern char** environ;

namespace pos::reliability {

namespace {

constexpr const char* kFolderVariable = "POS_PLACEMENT_CHILD";
constexpr const char* kUrlVariable = "POS_PLACEMENT_URL";
constexpr const char* kCredentialVariable = "POS_PLACEMENT_CREDENTIAL";
constexpr const char* kLoginKeyVariable = "POS_PLACEMENT_LOGIN_KEY";
constexpr const char* kRunVariable = "POS_PLACEMENT_RUN";
// The trailing space is part of the marker: runAndKill() skips these 7 characters to reach the
// name, so writer and parser must share this constant.
constexpr const char* kPlaced = "placed ";
constexpr const char* kSelling = "selling";

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Reads what the child printed until the deadline (or, with none, until the pipe closes).
void readLines(int fd, std::string& buffer,
               std::optional<std::chrono::steady_clock::time_point> deadline) {
    while (true) {
        // A negative timeout makes poll() wait without limit, which is what a call without a
        // deadline needs.
        int wait = -1;
        if (deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *deadline - std::chrono::steady_clock::now());
            // Returning here also keeps a negative remainder away from poll(), which would take it
            // as no limit at all.
            if (left.count() <= 0) {
                return;
            }
            wait = static_cast<int>(left.count());
        }
        pollfd in{fd, POLLIN, 0};
        // Zero is the timeout and a negative value an error, an interrupting signal included; both
        // end the reading with what the buffer holds so far.
        if (poll(&in, 1, wait) <= 0) {
            return;
        }
        char chunk[4096];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        // Zero means that every write end of the pipe is closed.
        if (got <= 0) {
            return;
        }
        buffer.append(chunk, static_cast<std::size_t>(got));
    }
}

// Returns the first column as text: strings come without quotes, other values as their JSON form,
// so the number 7 gives "7" and a null gives "null".
std::vector<std::string> column(SqliteConnection& db, const std::string& sql) {
    auto statement = db.prepare(sql);
    std::vector<std::string> values;
    while (statement.step()) {
        auto value = statement.column(0);
        values.push_back(value.is_string() ? value.get<std::string>() : value.dump());
    }
    return values;
}

}  // namespace

std::optional<TillChild> tillChildFromEnvironment() {
    // The folder variable alone decides whether this is a till child. Other variables that are not
    // set become empty strings, and the run number becomes 0.
    if (!std::getenv(kFolderVariable)) {
        return std::nullopt;
    }
    return TillChild{variable(kFolderVariable), variable(kUrlVariable),
                     variable(kCredentialVariable), variable(kLoginKeyVariable),
                     std::atoll(variable(kRunVariable).c_str())};
}

std::filesystem::path tillDatabase(const std::filesystem::path& folder) {
    return folder / "databases" / MyDatabase::kFileName;
}

std::unique_ptr<AppServices> tillServices(const TillChild& till) {
    Settings settings;
    settings.serverBaseUrl = till.url;
    settings.apiCredential = till.apiCredential;
    auto app = std::make_unique<AppServices>(AppServices::Parts{
        .settings = settings,
        .dataDir = till.folder,
        .credentials = std::make_shared<MemoryCredentialStore>(),
        .clock = systemClock(),
    });
    // Waited for, so that the key is stored before the caller starts any flow with these services.
    syncWait(app->prefs().setLoginKey(till.loginKey));
    return app;
}

void sellUntilKilled(const TillChild& till) {
    auto app = tillServices(till);
    TillRig rig(*app, {std::chrono::milliseconds(200), std::chrono::seconds(2)});
    // What the last life left in the cart is sold with the next product.
    syncWait(rig.cart.fetchCartProductFromDatabase());

    tellReady();
    for (std::int64_t sale = 0;; ++sale) {
        // Run 2, sale 5 sells product 200005. checkStore() relies on ids not being reused, since
        // it reports a product found in two order lines as a duplicate; that holds for up to
        // 100000 sales a run.
        const OrderModel placed = rig.sell(till.run * 100000 + sale, "5");
        tellConfirmed(*placed.orders->front().name);
    }
}

void tellReady() {
    std::printf("%s\n", kSelling);
    // Output to a pipe is buffered in full, so without the flush the parent would wait for a
    // marker still sitting in this process.
    std::fflush(stdout);
}

void tellConfirmed(const std::string& what) {
    std::printf("%s%s\n", kPlaced, what.c_str());
    // Flushed for each item, because SIGKILL discards whatever is still in the stdio buffer and a
    // completed sale would go unreported.
    std::fflush(stdout);
}

Cycle runAndKill(const std::vector<std::string>& command, const TillChild& till,
                 std::chrono::milliseconds lifetime) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        variables.emplace_back(*entry);
    }
    variables.push_back(std::string(kFolderVariable) + "=" + till.folder.string());
    variables.push_back(std::string(kUrlVariable) + "=" + till.url);
    variables.push_back(std::string(kCredentialVariable) + "=" + till.apiCredential);
    variables.push_back(std::string(kLoginKeyVariable) + "=" + till.loginKey);
    variables.push_back(std::string(kRunVariable) + "=" + std::to_string(till.run));
    // The pointers refer to the strings in variables, so they are collected only after the last
    // push_back; a growing vector could move the strings and leave them dangling. execve() needs
    // the closing null entry.
    std::vector<char*> envp;
    envp.reserve(variables.size() + 1);
    for (auto& entry : variables) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> args = command;
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    Cycle cycle;
    int out[2];
    if (pipe(out) != 0) {
        // A failed pipe or fork returns an untouched Cycle, which the caller recognises by
        // startedSelling and killed both being false.
        return cycle;
    }
    // The argument and environment arrays are built before the fork, leaving the child only plain
    // system calls to make until execve().
    const pid_t child = fork();
    if (child < 0) {
        close(out[0]);
        close(out[1]);
        return cycle;
    }
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // argv[0] is used as a path as it stands, without a search through PATH. The call returns
        // only on failure.
        execve(argv[0], argv.data(), envp.data());
        // _exit() skips the parent's exit handlers and its copied stdio buffers, which exit()
        // would flush a second time. Such a child was not ended by a signal, so killed stays
        // false.
        _exit(127);
    }
    // The parent has to give up its write end, otherwise the last readLines() below would never
    // see the pipe close.
    close(out[1]);
    // The moment counts from the first sale, however slow the start-up (sanitizers).
    const auto startBy = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // readLines() returns at its deadline, not at the marker, so the wait is cut into slices of 20
    // ms to start the lifetime soon after the child is ready.
    while (cycle.printed.find(kSelling) == std::string::npos &&
           std::chrono::steady_clock::now() < startBy) {
        readLines(
            out[0], cycle.printed,
            std::min(startBy, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)));
    }
    cycle.startedSelling = cycle.printed.find(kSelling) != std::string::npos;
    readLines(out[0], cycle.printed, std::chrono::steady_clock::now() + lifetime);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Lines written before the kill may still be in the pipe, and they count as confirmed. With
    // the child gone, reading until the pipe closes comes to an end.
    readLines(out[0], cycle.printed, std::nullopt);
    close(out[0]);
    // False when the child ended by itself, for example through an error, before the signal
    // reached it.
    cycle.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;

    std::size_t start = 0;
    // Output such as "placed A1", a line end and then "placed A" yields only A1: the second name
    // has no line end, so it may be incomplete.
    while ((start = cycle.printed.find(kPlaced, start)) != std::string::npos) {
        const std::size_t end = cycle.printed.find('\n', start);
        if (end == std::string::npos) {
            break;  // cut off by the kill: not confirmed
        }
        const std::size_t name = start + std::strlen(kPlaced);
        cycle.confirmed.push_back(cycle.printed.substr(name, end - name));
        start = end;
    }
    return cycle;
}

StoreCheck checkStore(const std::filesystem::path& database,
                      const std::set<std::string>& confirmed) {
    StoreCheck check;
    SqliteConnection db(database);
    const auto integrity = column(db, "PRAGMA integrity_check");
    for (const auto& line : integrity) {
        check.integrity += (check.integrity.empty() ? "" : "; ") + line;
    }
    // Keeps each count in step with the log, as every problem raises one counter and adds one
    // line.
    const auto problem = [&check](std::size_t& count, std::string text) {
        ++count;
        check.problems.push_back(std::move(text));
    };

    std::map<std::string, int> names;
    for (const auto& name : column(db, "SELECT name FROM orders")) {
        ++names[name];
    }
    check.stored = column(db, "SELECT COUNT(*) FROM orders").empty()
                       ? 0
                       : std::stoul(column(db, "SELECT COUNT(*) FROM orders").front());
    for (const auto& name : confirmed) {
        if (!names.contains(name)) {
            problem(check.missing, "confirmed but not stored: " + name);
        }
    }
    for (const auto& [name, times] : names) {
        if (times > 1) {
            problem(check.duplicates, "stored " + std::to_string(times) + " times: " + name);
        }
    }
    for (const auto& stamp : column(
             db, "SELECT creation_date FROM orders GROUP BY creation_date HAVING COUNT(*) > 1")) {
        problem(check.duplicates, "two orders with the stamp " + stamp);
    }
    // The left join keeps orders without a request row, so the null test catches both a missing
    // row and a row with an empty body column.
    for (const auto& name : column(db,
                                   "SELECT o.name FROM orders o LEFT JOIN order_requests r "
                                   "ON r.name = o.name WHERE r.body IS NULL")) {
        problem(check.partial, "no request text: " + name);
    }

    // Every sale is in exactly one place: one order, or still the cart.
    std::map<std::int64_t, int> sold;
    auto rows = db.prepare("SELECT name, content FROM orders");
    while (rows.step()) {
        const std::string name =
            rows.column(0).is_string() ? rows.column(0).get<std::string>() : "";
        const auto content = rows.column(1);
        const std::optional<Json> order =
            content.is_string() ? parseJsonText(content.get<std::string>()) : std::nullopt;
        // Stays null when the content is not text, does not parse or has no orders; the test below
        // then reports all of these as partial.
        const Json* first = nullptr;
        if (order && order->is_object() && order->contains("orders") &&
            (*order)["orders"].is_array() && !(*order)["orders"].empty()) {
            first = &(*order)["orders"][0];
        }
        if (!first || !first->contains("lines") || !(*first)["lines"].is_array() ||
            (*first)["lines"].empty() || !first->contains("payment_ids") ||
            !(*first)["payment_ids"].is_array() || (*first)["payment_ids"].empty()) {
            problem(check.partial, "content without lines or payments: " + name);
            // A partial order adds nothing to sold, so its products are not checked for double
            // sales or against the cart.
            continue;
        }
        for (const auto& line : (*first)["lines"]) {
            if (line.contains("product_id") && line["product_id"].is_number_integer()) {
                // Counts order lines, not quantities: one product on two lines, in the same order
                // or in different ones, gives 2.
                ++sold[line["product_id"].get<std::int64_t>()];
            }
        }
    }
    for (const auto& [product, times] : sold) {
        if (times > 1) {
            problem(check.duplicates, "product " + std::to_string(product) + " sold " +
                                          std::to_string(times) + " times");
        }
    }
    // The cart is compared last because sold must already cover all the orders. An id present in
    // both means that an order was stored without its goods leaving the cart.
    for (const auto& id : column(db, "SELECT id FROM cart")) {
        if (sold.contains(std::stoll(id))) {
            problem(check.inCartAndOrder, "product " + id + " in the cart and in an order");
        }
    }
    return check;
}

}  // namespace pos::reliability
