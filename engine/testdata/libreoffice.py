"""LibreOffice headless reached through UNO, for the test and benchmark
scripts that need what its command line cannot do (a password to open, a
read with a password). The office is a process of its own, with a profile
and a pipe of its own (other LibreOffice processes may be running), and it
is ended with its whole process group: soffice.bin too, not only its
launcher."""
import contextlib
import os
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def _kill(office):
    if office.poll() is None:
        os.killpg(office.pid, signal.SIGKILL)
    office.wait()


@contextlib.contextmanager
def listening(scratch, name):
    """soffice with its profile in `scratch`, listening on a pipe named
    after `name` and `scratch`: yields the pipe's name. On the way out it is
    given a minute to end (its client ends it through UNO), then killed;
    killed at once if the block failed."""
    pipe = f"tidybook-{name}-{os.path.basename(scratch)}"
    office = subprocess.Popen(["soffice", f"-env:UserInstallation=file://{scratch}/profile", "--headless",
                               "--invisible", "--nologo", "--norestore",
                               f"--accept=pipe,name={pipe};urp;StarOffice.ComponentContext"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        yield pipe
    except BaseException:
        _kill(office)
        raise
    try:
        office.wait(timeout=60)
    except subprocess.TimeoutExpired:
        _kill(office)


def desktop(pipe):
    """The Desktop of the office on `pipe`, once it answers (it may take
    minutes to start on a busy machine)."""
    import uno
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(3000):
        try:
            ctx = resolver.resolve(f"uno:pipe,name={pipe};urp;StarOffice.ComponentContext")
            break
        except Exception:
            time.sleep(0.1)
    else:
        sys.exit("LibreOffice did not answer")
    return ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)


def terminate(desktop):
    try:
        desktop.terminate()
    except Exception:
        pass  # the bridge goes down with the office


def pv(name, value):
    from com.sun.star.beans import PropertyValue
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


def run_client(script, args, **kwargs):
    """Runs `script`, a UNO client's Python source that may import this
    module, in an interpreter of its own: the bridge may crash its client
    as the office goes down."""
    env = dict(kwargs.pop("env", os.environ))
    env["PYTHONPATH"] = os.pathsep.join(p for p in (HERE, env.get("PYTHONPATH")) if p)
    return subprocess.run(["/usr/bin/python3", "-c", script, *args], env=env, **kwargs)
