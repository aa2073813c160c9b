export function App() {
  return (
    <main className="flex h-full items-center justify-center bg-neutral-950 text-neutral-100">
      <h1 className="font-display text-3xl font-semibold">kivotek</h1>
    </main>
  );
}
